/*
 * Draws floats and ints from one shared 64-bit Mersenne Twister, so after InitState the same calls
 * in the same order give the same values.
 */
#include "engine/core/Random.h"

namespace Engine::Random {
namespace {
uint64_t seed = 1;
std::mt19937_64& gen() {
    static std::mt19937_64 g(1);
    return g;
}
}  // namespace

void InitState(uint64_t s) {
    seed = s;
    gen().seed(s);
}
uint64_t Seed() { return seed; }
std::mt19937_64& Generator() { return gen(); }

float Value() {
    // 24 random bits over 2^24 - 1 gives both ends inclusive.
    return static_cast<float>(gen()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int max) {
    if (max <= min) return min;
    // Widening before the subtraction keeps it from overflowing int: -2147483648 to 2147483647
    // gives a span of 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = gen()();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

}  // namespace Engine::Random
