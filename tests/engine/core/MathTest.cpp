#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Math.h"

using namespace Engine;

namespace {

Vec2 WithSineAndCosine(Vec2 v, float degrees) {
    float r = degrees * Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// NaN payloads may differ; any other difference of bits counts.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Poses are compared bit for bit downstream (a changed bit marks a subtree moved), so the
// unturned shortcut must give exactly what the sine and cosine give, signed zeros included.
TEST(MathTest, RotateGivesTheBitsOfTheSineAndCosine) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Vec2 vectors[] = {{0, 0},     {-0.0f, -0.0f}, {-0.0f, 0},     {0, -0.0f}, {1.5f, -2.25f},
                            {-3e38f, 3e38f}, {tiny, -tiny}, {inf, 1},   {1, -inf},  {nan, 2}};
    const float turns[] = {0.0f, -0.0f, tiny, -tiny, 1e-30f, 90.0f, -45.0f, 360.0f, 1e6f};
    for (Vec2 v : vectors)
        for (float degrees : turns) {
            Vec2 got = Rotate(v, degrees), want = WithSineAndCosine(v, degrees);
            EXPECT_TRUE(SameBits(got.x, want.x) && SameBits(got.y, want.y))
                << "v (" << v.x << ", " << v.y << ") by " << degrees << ": (" << got.x << ", " << got.y
                << ") against (" << want.x << ", " << want.y << ")";
        }
}

TEST(MathTest, RotateTurnsCounterClockwise) {
    Vec2 r = Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
}

}  // namespace
