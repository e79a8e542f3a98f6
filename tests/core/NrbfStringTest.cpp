#include <gtest/gtest.h>

#include <random>

#include "core/NrbfString.h"
#include "support/NrbfStreamBuilder.h"

using TestSupport::NrbfStreamBuilder;
using Vintrel::NrbfString;

namespace {

std::string Decoded(const std::string& stream) {
    std::string error;
    auto text = NrbfString::Decode(stream, error);
    EXPECT_TRUE(text.has_value()) << error;
    EXPECT_TRUE(!text || error.empty());
    return text.value_or("");
}

std::string ErrorOf(const std::string& stream) {
    std::string error;
    auto text = NrbfString::Decode(stream, error);
    EXPECT_FALSE(text.has_value()) << "decoded as: " << text.value_or("");
    EXPECT_FALSE(error.empty());
    return error;
}

TEST(NrbfStringTest, EncodeWritesHeaderOneStringAndMessageEnd) {
    std::string s = NrbfString::Encode("{}");
    const std::string expected =
        std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
        std::string("\x06\x01\x00\x00\x00\x02{}\x0B", 9);
    EXPECT_EQ(s, expected);
    EXPECT_EQ(Decoded(s), "{}");
}

struct PrefixCase {
    size_t length;
    std::string prefix;
};

TEST(NrbfStringTest, LengthPrefixGrowsByOneByteEverySevenBits) {
    const PrefixCase cases[] = {
        {0, std::string("\x00", 1)}, {127, "\x7F"},       {128, "\x80\x01"},
        {215, "\xD7\x01"},           {16383, "\xFF\x7F"}, {16384, "\x80\x80\x01"},
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'a');
        std::string s = NrbfString::Encode(text);
        EXPECT_EQ(s.substr(22, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(s.size(), 22 + c.prefix.size() + c.length + 1) << c.length;
        EXPECT_EQ(Decoded(s), text) << c.length;
    }
}

TEST(NrbfStringTest, PrefixCountsUtf8BytesNotCharacters) {
    const std::string text = "Zo\xC3\xAB \xF0\x9F\xA7\x97";  // "Zoë 🧗": 6 characters, 9 bytes
    std::string s = NrbfString::Encode(text);
    EXPECT_EQ(static_cast<uint8_t>(s[22]), 9);
    EXPECT_EQ(Decoded(s), text);
}

// A stream as another writer could make it: a library, classes with typed and untyped members,
// a class reusing metadata, arrays of each kind, references and null runs, then the root string
// under an ObjectId other than 1.
std::string RichStream(int32_t rootId) {
    NrbfStreamBuilder b;
    b.Header(rootId).Library(3, "Game, Version=1.0.0.0");
    // ClassWithMembersAndTypes id 2: level (Int32), name (String), tags (Object).
    b.Byte(5).Int32(2).LengthPrefixed("Save.Slot").Int32(3);
    b.LengthPrefixed("level").LengthPrefixed("name").LengthPrefixed("tags");
    b.Byte(0).Byte(1).Byte(2).Byte(8).Int32(3);
    b.Int32(42).String(4, "Ann").Byte(10);
    // ClassWithId id 5 reusing class 2's layout.
    b.Byte(1).Int32(5).Int32(2).Int32(7).String(6, "Bob").Library(13, "Other").Byte(9).Int32(4);
    // SystemClassWithMembers id 12: one untyped member holding a boxed Int32.
    b.Byte(2).Int32(12).LengthPrefixed("System.Object").Int32(1).LengthPrefixed("v").Byte(8).Byte(8).Int32(5);
    // ArraySinglePrimitive id 7: three Int32; ArraySinglePrimitive id 14: two chars.
    b.Byte(15).Int32(7).Int32(3).Byte(8).Int32(1).Int32(2).Int32(3);
    b.Byte(15).Int32(14).Int32(2).Byte(3).Raw("a\xC3\xA9");
    // ArraySingleString id 8: a string, a reference, then a run of two nulls.
    b.Byte(17).Int32(8).Int32(4).String(9, "x").Byte(9).Int32(9).Byte(13).Byte(2);
    // BinaryArray id 10: rectangular 2x2 of Double.
    b.Byte(7).Int32(10).Byte(2).Int32(2).Int32(2).Int32(2).Byte(0).Byte(6);
    for (int i = 0; i < 4; ++i) b.Int32(0).Int32(0);
    // ArraySingleObject id 15: a nested class and an ObjectNullMultiple of 3.
    b.Byte(16).Int32(15).Int32(4);
    b.Byte(4)
        .Int32(16)
        .LengthPrefixed("System.Tuple")
        .Int32(1)
        .LengthPrefixed("Item1")
        .Byte(0)
        .Byte(9)
        .Int32(0)
        .Int32(0);
    b.Byte(14).Int32(3);
    b.String(11, "{\"StarsEarned\":3}");
    b.End();
    return b.bytes;
}

TEST(NrbfStringTest, ReadsAnyStreamWhoseRootIsAString) {
    EXPECT_EQ(Decoded(RichStream(11)), "{\"StarsEarned\":3}");
    // The root is found by RootId, wherever the string sits, even inside a class.
    EXPECT_EQ(Decoded(RichStream(4)), "Ann");
    EXPECT_EQ(Decoded(RichStream(6)), "Bob");
    // Bytes after MessageEnd are not part of the stream.
    EXPECT_EQ(Decoded(NrbfString::Encode("ok") + "trailing"), "ok");
}

struct BrokenStream {
    const char* name;
    std::string bytes;
    const char* expected;  // part of the reader's message
};

std::string WithString(std::string_view text) { return NrbfStreamBuilder().Header().String(1, text).End().bytes; }

TEST(NrbfStringTest, MalformedStreamsFailWithTheirReason) {
    const BrokenStream cases[] = {
        {"root is a class", RichStream(2), "root object 2 is a ClassWithMembersAndTypes, not a string"},
        {"root is an array", RichStream(10), "root object 10 is a BinaryArray, not a string"},
        {"root missing", RichStream(99), "root object 99 not found"},
        {"version", NrbfStreamBuilder().Header(1, 2, 0).String(1, "{}").End().bytes, "unsupported stream version 2.0"},
        {"two headers", NrbfStreamBuilder().Header().Header().End().bytes, "second SerializedStreamHeader"},
        {"method call", NrbfStreamBuilder().Header().Byte(21).End().bytes, "unsupported record type 21 (MethodCall)"},
        {"unknown record", NrbfStreamBuilder().Header().Byte(19).End().bytes, "unknown record type 19"},
        {"duplicate id", NrbfStreamBuilder().Header().String(1, "a").String(1, "b").End().bytes,
         "object id 1 appears twice"},
        {"unknown metadata", NrbfStreamBuilder().Header().Byte(1).Int32(2).Int32(7).End().bytes,
         "refers to unknown class 7"},
        {"prefix out of range", NrbfStreamBuilder().Header().Byte(6).Int32(1).Raw("\xFF\xFF\xFF\xFF\x08").End().bytes,
         "out of range"},
        {"overlong prefix", NrbfStreamBuilder().Header().Byte(6).Int32(1).Raw("\x80\x80\x80\x80\x80\x01").End().bytes,
         "longer than 5 bytes"},
        {"surrogate in UTF-8", WithString("\xED\xA0\x80"), "not valid UTF-8"},
        {"overlong UTF-8", WithString("\xC0\xAF"), "not valid UTF-8"},
        {"cut UTF-8", WithString("ab\xE2\x82"), "not valid UTF-8 (bad byte at offset 2"},
        {"bad primitive", NrbfStreamBuilder().Header().Byte(8).Byte(17).End().bytes, "invalid primitive type 17"},
        {"negative length", NrbfStreamBuilder().Header().Byte(16).Int32(2).Int32(-1).End().bytes,
         "negative array length"},
        {"null run too long", NrbfStreamBuilder().Header().Byte(16).Int32(2).Int32(2).Byte(13).Byte(3).End().bytes,
         "overflows its object"},
        {"end inside object", NrbfStreamBuilder().Header().Byte(16).Int32(2).Int32(1).End().bytes,
         "MessageEnd inside an object"},
        {"huge array", NrbfStreamBuilder().Header().Byte(15).Int32(2).Int32(0x7FFFFFFF).Byte(9).End().bytes,
         "ends early"},
        {"bad rank", NrbfStreamBuilder().Header().Byte(7).Int32(2).Byte(0).Int32(0).End().bytes,
         "invalid array rank 0"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NrbfStringTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    NrbfStreamBuilder b;
    b.Header();
    for (int i = 0; i < 100000; ++i) b.Byte(16).Int32(i + 2).Int32(1);  // arrays, each holding the next
    EXPECT_NE(ErrorOf(b.bytes).find("nested more than"), std::string::npos);
}

// Random damage to a rich stream: whatever the bytes, Decode answers (text or reason) and never crashes.
TEST(NrbfStringTest, DamagedStreamsNeverCrash) {
    const std::string original = RichStream(11);
    std::mt19937 rng(7);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string s = original;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            if (s.empty()) s.assign(1, '\0');
            size_t at = rng() % s.size();
            switch (rng() % 3) {
                case 0:
                    s[at] = static_cast<char>(rng());
                    break;
                case 1:
                    s.erase(at, 1 + rng() % 8);
                    break;
                default:
                    s.insert(at, 1, static_cast<char>(rng()));
                    break;
            }
        }
        std::string error;
        auto text = NrbfString::Decode(s, error);
        EXPECT_NE(text.has_value(), !error.empty());
        if (!text) ++failures;
    }
    EXPECT_GT(failures, 1000);  // the damage really hit the structure
}

}  // namespace
