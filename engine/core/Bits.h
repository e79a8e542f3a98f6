#pragma once
// A float's bits, for comparisons where -0 and NaN must count as changes. Not std::bit_cast: the
// browser build's standard library does not have it yet.
#include <cstdint>
#include <cstring>

namespace Engine {

inline uint32_t FloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace Engine
