/*
 * Appends binary records to one string through chained calls. The larger records are made of the
 * small writers, and nothing is checked, so the caller sets the order, normally Header first and
 * End last, and can also build broken streams.
 */
#pragma once
// Hand-built MS-NRBF streams for reader tests: records byte by byte, little-endian.
#include <cstdint>
#include <string>
#include <string_view>

namespace TestSupport {

class NrbfStreamBuilder {
public:
    NrbfStreamBuilder& Byte(uint8_t b) {
        bytes.push_back(static_cast<char>(b));
        return *this;
    }
    NrbfStreamBuilder& Int32(int32_t v) {
        // Unsigned, so the shifts are well defined for negative values: -1 becomes four FF bytes.
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    NrbfStreamBuilder& Raw(std::string_view raw) {
        bytes.append(raw);
        return *this;
    }
    /// 7-bit length prefix.
    NrbfStreamBuilder& Prefix(uint64_t length) {
        // Low seven bits go first, with the high bit set while more follow: 300 becomes AC 02. The
        // loop runs at least once, so 0 still writes one byte.
        do {
            auto group = static_cast<uint8_t>(length & 0x7F);
            length >>= 7;
            Byte(length ? group | 0x80 : group);
        } while (length);
        return *this;
    }
    // The prefix counts bytes, not characters, which differ for non-ASCII UTF-8 text.
    NrbfStreamBuilder& LengthPrefixed(std::string_view text) { return Prefix(text.size()).Raw(text); }

    NrbfStreamBuilder& Header(int32_t rootId = 1, int32_t major = 1, int32_t minor = 0) {
        return Byte(0).Int32(rootId).Int32(-1).Int32(major).Int32(minor);
    }
    NrbfStreamBuilder& String(int32_t objectId, std::string_view text) {
        return Byte(6).Int32(objectId).LengthPrefixed(text);
    }
    NrbfStreamBuilder& Library(int32_t libraryId, std::string_view name) {
        return Byte(12).Int32(libraryId).LengthPrefixed(name);
    }
    NrbfStreamBuilder& End() { return Byte(11); }

    std::string bytes;
};

}  // namespace TestSupport
