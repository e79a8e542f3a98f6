/*
 * Encodes one string as an MS-NRBF stream and reads the root string back out of such a stream.
 * Encode writes its fixed record sequence directly, while Decode runs a Parser over the whole
 * input. RootString checks the header, then hands each record to ReadRecord, which recurses
 * through ReadSlots and ReadValue for members and elements, all moving one shared cursor, pos.
 * Unwanted content still has to be walked field by field, because records carry no overall length
 * to jump by. Faults leave the Parser as Malformed, which Decode turns into an error text.
 */
#include "core/NrbfString.h"

#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Vintrel {
namespace {

// Record types of the format.
enum : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// Member and element kinds (BinaryTypeEnumeration).
enum : uint8_t { Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, PrimitiveArray = 7 };
// Kinds 5 and 6 have no name above but pass checks against this limit; ReadTypeInfo reads nothing
// more for them.
constexpr uint8_t LastBinaryType = 7;

// Primitive types (PrimitiveTypeEnumeration) whose size is not fixed.
enum : uint8_t { PrimitiveChar = 3, PrimitiveDecimal = 5, PrimitiveNull = 17, PrimitiveString = 18 };

// ReadRecord, ReadSlots and ReadValue call one another, so this bounds the call stack on deeply
// nested input. Top-level records are at depth 0 and each level of slots adds one: depth 64 is
// read, 65 fails.
constexpr int MaxDepth = 64;

const char* RecordName(uint8_t type) {
    switch (type) {
        case SerializedStreamHeader:
            return "SerializedStreamHeader";
        case ClassWithId:
            return "ClassWithId";
        case SystemClassWithMembers:
            return "SystemClassWithMembers";
        case ClassWithMembers:
            return "ClassWithMembers";
        case SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case BinaryObjectString:
            return "BinaryObjectString";
        case BinaryArray:
            return "BinaryArray";
        case MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case MemberReference:
            return "MemberReference";
        case ObjectNull:
            return "ObjectNull";
        case MessageEnd:
            return "MessageEnd";
        case BinaryLibrary:
            return "BinaryLibrary";
        case ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case ObjectNullMultiple:
            return "ObjectNullMultiple";
        case ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case ArraySingleObject:
            return "ArraySingleObject";
        case ArraySingleString:
            return "ArraySingleString";
        case MethodCall:
            return "MethodCall";
        case MethodReturn:
            return "MethodReturn";
        default:
            return "unknown record";
    }
}

/// Bytes of a fixed-size primitive; 0 for the variable ones; -1 for values that are not types.
int PrimitiveSize(uint8_t type) {
    switch (type) {
        case 1:
        case 2:
        case 10:
            return 1;  // Boolean, Byte, SByte
        case 7:
        case 14:
            return 2;  // Int16, UInt16
        case 8:
        case 11:
        case 15:
            return 4;  // Int32, Single, UInt32
        case 6:
        case 9:
        case 12:
        case 13:
        case 16:
            return 8;  // Double, Int64, TimeSpan, DateTime, UInt64
        case PrimitiveChar:
        case PrimitiveDecimal:
        case PrimitiveString:
            // Zero sends ReadPrimitive to the value's own bytes to find its length.
            return 0;
        default:
            return -1;  // 0, 4 (unused), 17 (Null) and anything above 18
    }
}

/// Offset of the first byte that is not part of well-formed UTF-8 (overlongs, surrogates and
/// code points above U+10FFFF are faults too).
std::optional<size_t> FirstInvalidUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the top bits of the code point; each
        // continuation byte adds six more. E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC.
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07u;
        else
            return i;
        // Compares with the bytes left, so the loop below can index up to s[i + len - 1]. A
        // sequence cut off by the end is reported at its lead byte, as is each other fault.
        if (len > n - i) return i;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // A code point that would fit a shorter form is overlong: C0 80 decodes to 0 with len 2,
        // below 0x80, so it is refused.
        bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::nullopt;
}

// Thrown by Parser::Fail for input faults and caught in Decode, which tells it apart from other
// exceptions by this type.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// How the values of one class are laid out; shared by ClassWithId records that reuse it.
struct ClassLayout {
    // Number of slots that an object of this class fills.
    int64_t count = 0;
    // False for the record types without type info; then primitiveOf stays empty and every member
    // is read as a record.
    bool typed = false;
    std::vector<uint8_t> primitiveOf;  // per member when typed: its primitive type, or 0 when not primitive
};

/// Walks a whole stream, remembering which record made each object and every string's text.
class Parser {
public:
    // Keeps only a view, so the bytes must outlive the parser. One parser serves one walk, since
    // pos and the maps are not reset.
    explicit Parser(std::string_view data) : data(data) {}

    std::string RootString() {
        if (data.empty()) Fail("stream is empty");
        uint8_t first = U8("the first record type");
        if (first != SerializedStreamHeader)
            Fail("not an MS-NRBF stream: it starts with record type " + std::to_string(first) +
                 ", not a SerializedStreamHeader");
        int32_t rootId = I32("the header's RootId");
        // Read only to move the cursor past it; its value plays no part.
        I32("the header's HeaderId");
        int32_t major = I32("the header's MajorVersion");
        int32_t minor = I32("the header's MinorVersion");
        if (major != 1 || minor != 0)
            Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
        // Reads top-level records until MessageEnd. Bytes after that record are not looked at, and
        // running out of input before it is an error.
        for (;;) {
            size_t at = pos;
            uint8_t type = U8("a record type (no MessageEnd)");
            if (type == MessageEnd) break;
            ReadRecord(type, at, 0);
        }
        // The root is looked up only after the walk, so it may stand anywhere among the records,
        // and a fault behind it still fails the read.
        auto it = objects.find(rootId);
        if (it == objects.end()) Fail("root object " + std::to_string(rootId) + " not found in the stream");
        if (it->second != BinaryObjectString)
            Fail("root object " + std::to_string(rootId) + " is a " + RecordName(it->second) + ", not a string");
        // The lookup cannot miss: ReadRecord fills strings for each object it registers as a
        // BinaryObjectString. Only this string is checked as UTF-8; the others are passed over as
        // bytes.
        std::string_view text = strings.at(rootId);
        if (auto bad = FirstInvalidUtf8(text))
            Fail("root string is not valid UTF-8 (bad byte at offset " + std::to_string(*bad) + " of the string)");
        // Copies the text, because the view points into the caller's stream.
        return std::string(text);
    }

private:
    [[noreturn]] void Fail(const std::string& why) const { throw Malformed(why); }
    [[noreturn]] void Truncated(const char* what) const {
        Fail("stream ends early at byte " + std::to_string(pos) + " while reading " + what);
    }
    // Cannot wrap below zero, since each step that advances pos first checks it against the bytes
    // left.
    size_t Left() const { return data.size() - pos; }

    uint8_t U8(const char* what) {
        if (Left() < 1) Truncated(what);
        return static_cast<uint8_t>(data[pos++]);
    }
    // Assembles four bytes, lowest first, on any host byte order: 2C 01 00 00 gives 300 and FF FF
    // FF FF gives -1. The inner cast to uint8_t stops a signed char from spreading its sign bit
    // over the higher bytes.
    int32_t I32(const char* what) {
        if (Left() < 4) Truncated(what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[pos + i])) << (8 * i);
        pos += 4;
        return static_cast<int32_t>(v);
    }
    // An I32 that must not be negative, so callers can use it as a loop bound or widen it to
    // unsigned.
    int32_t Count(const char* what) {
        size_t at = pos;
        int32_t n = I32(what);
        if (n < 0) Fail(std::string("negative ") + what + " at byte " + std::to_string(at));
        return n;
    }
    void Skip(uint64_t n, const char* what) {
        // Testing n against the remainder, not pos + n against the size, avoids overflow for a
        // huge n.
        if (n > Left()) Truncated(what);
        pos += static_cast<size_t>(n);
    }

    /// A LengthPrefixedString: 7-bit length (1 to 5 bytes, low group first), then UTF-8 bytes.
    std::string_view LengthPrefixed(const char* what) {
        size_t start = pos;
        uint64_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("string length prefix at byte " + std::to_string(start) + " is longer than 5 bytes");
            uint8_t b = U8(what);
            // The fifth byte lands at bit 28, leaving room for three bits, so 0x07 is its largest
            // final value. If it has the continuation bit set instead, the next pass fails at i ==
            // 5.
            if (i == 4 && !(b & 0x80) && b > 0x07)  // the value would not fit in 31 bits
                Fail("string length prefix at byte " + std::to_string(start) + " is out of range");
            // Each byte adds seven bits above the earlier ones: AC 02 gives 44 + (2 << 7) = 300.
            length |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (length > Left())
            Fail("string of " + std::to_string(length) + " bytes at byte " + std::to_string(pos) +
                 " runs past the end of the stream (" + std::to_string(Left()) + " bytes left)");
        std::string_view s = data.substr(pos, static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
        return s;
    }

    // Makes ids unique over the whole stream. Classes and arrays call it before reading their
    // contents, so a nested object that reuses the id of its container is caught too.
    void Register(int32_t id, uint8_t type, size_t at) {
        if (!objects.emplace(id, type).second)
            Fail("object id " + std::to_string(id) + " appears twice (again at byte " + std::to_string(at) + ")");
    }

    // Rejects every value for which PrimitiveSize gives -1, 0 among them. That is why primitiveOf
    // can use 0 to mean "not primitive".
    uint8_t PrimitiveType(const char* what) {
        size_t at = pos;
        uint8_t t = U8(what);
        if (PrimitiveSize(t) < 0)
            Fail("invalid primitive type " + std::to_string(t) + " at byte " + std::to_string(at));
        return t;
    }

    void ReadPrimitive(uint8_t type) {
        int size = PrimitiveSize(type);
        if (size > 0) return Skip(static_cast<uint64_t>(size), "a primitive value");
        // Decimal and String are both stored as length-prefixed text, so one read covers the two.
        if (type != PrimitiveChar) {
            LengthPrefixed("a primitive string");
            return;
        }
        uint8_t lead = U8("a char");
        // A char takes one to four bytes and has no prefix, so its lead byte tells how many
        // follow: E2 means two more.
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0) Fail("invalid UTF-8 char at byte " + std::to_string(pos - 1));
        Skip(static_cast<uint64_t>(extra), "a char");
    }

    void SkipPrimitives(uint8_t type, int64_t count) {
        int size = PrimitiveSize(type);
        // Fixed-size elements are passed in one step. The count is at most 2^31 - 1 and the size
        // at most 8, so the product fits 64 bits, and Skip refuses it if the stream is shorter.
        if (size > 0) return Skip(static_cast<uint64_t>(count) * static_cast<uint64_t>(size), "array elements");
        // Each element takes at least one byte, so a false count ends in Truncated once the input
        // runs out.
        for (int64_t i = 0; i < count; ++i) ReadPrimitive(type);
    }

    /// One member value or array element; returns how many slots it fills (a null run fills
    /// several, a BinaryLibrary none).
    int64_t ReadValue(int depth) {
        size_t at = pos;
        uint8_t type = U8("a member value");
        // RootString handles the closing MessageEnd itself; met here, it means that slots are
        // still unfilled.
        if (type == MessageEnd) Fail("MessageEnd inside an object at byte " + std::to_string(at));
        return ReadRecord(type, at, depth);
    }

    // Fills the slots of one object or array. Members known to be primitive are bare values with
    // no record byte; everything else is a full record. Arrays pass a null layout, so each of
    // their elements is read as a record.
    void ReadSlots(int64_t count, int depth, const ClassLayout* layout) {
        int64_t i = 0;
        while (i < count) {
            if (layout && layout->typed && layout->primitiveOf[static_cast<size_t>(i)] != 0) {
                ReadPrimitive(layout->primitiveOf[static_cast<size_t>(i)]);
                ++i;
                continue;
            }
            size_t at = pos;
            int64_t filled = ReadValue(depth + 1);
            // A null run may cover several slots but not reach past the end: with 5 slots and 3
            // filled, a run of 2 finishes the object and a run of 3 fails.
            if (filled > count - i) Fail("null run at byte " + std::to_string(at) + " overflows its object");
            // A BinaryLibrary returns 0, so i stays put and the next record is tried for the same
            // slot.
            i += filled;
        }
    }

    /// ClassInfo, then (when typed) MemberTypeInfo.
    std::shared_ptr<ClassLayout> ReadLayout(bool typed, int32_t& objectId) {
        objectId = I32("a class's ObjectId");
        LengthPrefixed("a class name");
        auto layout = std::make_shared<ClassLayout>();
        layout->count = Count("member count");
        layout->typed = typed;
        for (int64_t i = 0; i < layout->count; ++i) LengthPrefixed("a member name");
        if (!typed) return layout;
        // All the kind bytes come first and their additional info follows in the same order, hence
        // two passes. The vector grows only as bytes are read, so a false member count cannot
        // claim a large block of memory up front.
        std::vector<uint8_t> kinds;
        for (int64_t i = 0; i < layout->count; ++i) {
            size_t at = pos;
            uint8_t kind = U8("a member type");
            if (kind > LastBinaryType)
                Fail("invalid member type " + std::to_string(kind) + " at byte " + std::to_string(at));
            kinds.push_back(kind);
        }
        for (uint8_t kind : kinds) layout->primitiveOf.push_back(ReadTypeInfo(kind));
        return layout;
    }

    /// A member's additional type info; returns its primitive type when it is a primitive, else 0.
    uint8_t ReadTypeInfo(uint8_t kind) {
        switch (kind) {
            case Primitive:
                return PrimitiveType("a member's primitive type");
            case PrimitiveArray:
                PrimitiveType("an array's primitive type");
                // The element type is read to move past it, but the array itself arrives as a
                // record, so the member counts as not primitive.
                return 0;
            case SystemClass:
                LengthPrefixed("a system class name");
                return 0;
            case Class:
                LengthPrefixed("a class name");
                I32("a class's LibraryId");
                return 0;
            default:
                return 0;
        }
    }

    // Reads the rest of a record whose type byte, found at offset `at`, is already consumed. It
    // returns the number of slots filled, which the top-level loop ignores.
    int64_t ReadRecord(uint8_t type, size_t at, int depth) {
        if (depth > MaxDepth) Fail("objects nested more than " + std::to_string(MaxDepth) + " deep");
        int32_t id = 0;
        switch (type) {
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes: {
                bool typed = type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes;
                auto layout = ReadLayout(typed, id);
                // The LibraryId follows the layout and exists only in the two non-system forms;
                // reading it for a system class would shift everything after it.
                if (type == ClassWithMembers || type == ClassWithMembersAndTypes) I32("a class's LibraryId");
                Register(id, type, at);
                // Stored before the members are read, so a member can already reuse this class
                // through ClassWithId.
                layouts[id] = layout;
                ReadSlots(layout->count, depth, layout.get());
                return 1;
            }
            case ClassWithId: {
                id = I32("a ClassWithId's ObjectId");
                int32_t metadataId = I32("a ClassWithId's MetadataId");
                auto it = layouts.find(metadataId);
                if (it == layouts.end())
                    Fail("ClassWithId at byte " + std::to_string(at) + " refers to unknown class " +
                         std::to_string(metadataId));
                // Copied out first, because the insertion into layouts below may rehash the map
                // and invalidate `it`.
                std::shared_ptr<ClassLayout> layout = it->second;
                Register(id, type, at);
                // Filed under the new id as well, so a later ClassWithId may name this object as
                // its metadata source.
                layouts[id] = layout;
                ReadSlots(layout->count, depth, layout.get());
                return 1;
            }
            case BinaryObjectString: {
                id = I32("a string's ObjectId");
                std::string_view text = LengthPrefixed("a string");
                Register(id, type, at);
                strings[id] = text;
                return 1;
            }
            case BinaryArray: {
                id = I32("an array's ObjectId");
                size_t kindAt = pos;
                uint8_t shape = U8("an array's kind");
                if (shape > 5)
                    Fail("invalid array kind " + std::to_string(shape) + " at byte " + std::to_string(kindAt));
                int32_t rank = Count("array rank");
                // The rank begins right after the one-byte kind, hence kindAt + 1 in the message.
                if (rank < 1 || rank > 32)
                    Fail("invalid array rank " + std::to_string(rank) + " at byte " + std::to_string(kindAt + 1));
                int64_t total = 1;
                for (int32_t r = 0; r < rank; ++r) {
                    // The limit is checked after each factor, so both operands stay below 2^31 and
                    // the 64-bit product cannot overflow. Lengths 3 and 4 give 12 elements; 65536
                    // by 65536 gives 2^32 and fails.
                    total *= Count("array length");
                    if (total > std::numeric_limits<int32_t>::max())
                        Fail("array at byte " + std::to_string(at) + " is too large");
                }
                // Kinds 3 to 5 carry one lower bound per dimension, which must be consumed to
                // reach the item type.
                if (shape >= 3)
                    for (int32_t r = 0; r < rank; ++r) I32("an array lower bound");
                size_t itemAt = pos;
                uint8_t kind = U8("an array's item type");
                if (kind > LastBinaryType)
                    Fail("invalid member type " + std::to_string(kind) + " at byte " + std::to_string(itemAt));
                uint8_t primitive = ReadTypeInfo(kind);
                Register(id, type, at);
                // Primitive elements are packed without record bytes; other kinds have a record
                // for each element or null run.
                if (kind == Primitive)
                    SkipPrimitives(primitive, total);
                else
                    ReadSlots(total, depth, nullptr);
                return 1;
            }
            case ArraySinglePrimitive: {
                id = I32("an array's ObjectId");
                int32_t length = Count("array length");
                uint8_t primitive = PrimitiveType("an array's primitive type");
                Register(id, type, at);
                SkipPrimitives(primitive, length);
                return 1;
            }
            case ArraySingleObject:
            case ArraySingleString: {
                id = I32("an array's ObjectId");
                int32_t length = Count("array length");
                Register(id, type, at);
                ReadSlots(length, depth, nullptr);
                return 1;
            }
            case MemberPrimitiveTyped:
                ReadPrimitive(PrimitiveType("a value's primitive type"));
                return 1;
            case MemberReference:
                // The target is not looked up, so a reference may point to an object that comes
                // later in the stream.
                I32("a reference's IdRef");
                return 1;
            case ObjectNull:
                return 1;
            case ObjectNullMultiple256:
                return U8("a null count");
            case ObjectNullMultiple:
                return Count("null count");
            case BinaryLibrary:
                I32("a library's LibraryId");
                LengthPrefixed("a library name");
                // A library record can stand in front of a member's value without being that
                // value, so it fills no slot.
                return 0;
            case SerializedStreamHeader:
                Fail("second SerializedStreamHeader at byte " + std::to_string(at));
            case MethodCall:
            case MethodReturn:
                Fail(std::string("unsupported record type ") + std::to_string(type) + " (" + RecordName(type) +
                     ") at byte " + std::to_string(at));
            default:
                Fail("unknown record type " + std::to_string(type) + " at byte " + std::to_string(at));
        }
    }

    // The caller's bytes; the views in strings point into them.
    std::string_view data;
    // Offset of the next unread byte, never beyond data.size().
    size_t pos = 0;
    std::unordered_map<int32_t, uint8_t> objects;  // object id -> the record type that made it
    std::unordered_map<int32_t, std::string_view> strings;
    std::unordered_map<int32_t, std::shared_ptr<ClassLayout>> layouts;
};

// The inverse of I32: 300 becomes 2C 01 00 00, and -1 becomes four FF bytes.
void PutInt32(std::string& out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string NrbfString::Encode(std::string_view text) {
    // The same 31-bit limit that LengthPrefixed puts on a length.
    assert(text.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    std::string out;
    // 28 covers everything but the text: 17 header bytes, 5 for the string's record type and id,
    // up to 5 of length prefix and 1 for MessageEnd.
    out.reserve(text.size() + 28);
    out.push_back(static_cast<char>(SerializedStreamHeader));
    PutInt32(out, 1);   // RootId
    PutInt32(out, -1);  // HeaderId
    PutInt32(out, 1);   // MajorVersion
    PutInt32(out, 0);   // MinorVersion
    out.push_back(static_cast<char>(BinaryObjectString));
    // Must equal the RootId above, since the reader finds the root by that number.
    PutInt32(out, 1);  // ObjectId
    uint64_t length = text.size();
    // Low seven bits go first, with 0x80 set while more follow: 300 gives AC 02. The test comes
    // last so that empty text still writes its single 0 byte.
    do {
        auto group = static_cast<uint8_t>(length & 0x7F);
        length >>= 7;
        out.push_back(static_cast<char>(length ? group | 0x80 : group));
    } while (length);
    out.append(text);
    out.push_back(static_cast<char>(MessageEnd));
    return out;
}

std::optional<std::string> NrbfString::Decode(std::string_view stream, std::string& error) {
    try {
        std::string text = Parser(stream).RootString();
        // Clears any message left in the caller's string from an earlier failure.
        error.clear();
        return text;
    } catch (const Malformed& e) {
        error = e.what();
    } catch (const std::exception& e) {  // out of memory and the like: still a failed read, not a crash
        error = std::string("cannot read stream: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace Vintrel
