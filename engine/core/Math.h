/*
 * Plain float arithmetic on small structs passed by value, with no shared state; apart from the
 * compound assignments, operators return a new value. A Vec2 turns into a Vec3 implicitly with z
 * 0, while going back takes an explicit call that drops z. Equality compares floats exactly, with
 * no tolerance. Angles are given in degrees and converted to radians just before the sine and
 * cosine.
 */
#pragma once
/// Small value types shared by the engine and the game: 2D/3D vectors and RGBA colours.
#include <cmath>

namespace Engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared distance: {3, 4} gives 25, not 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so the
        // result is not always of unit length.
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

constexpr float Deg2Rad = 3.14159265358979f / 180.0f;
constexpr float Rad2Deg = 180.0f / 3.14159265358979f;

// A NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is not clamped: Lerp(10, 20, 1.5) gives 25.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

/// Rotates v by degrees about the depth axis (counter-clockwise). Most transforms do not turn,
/// so a zero turn skips the sine and cosine with the same bits: sin(±0) is ±0, cos(±0) is 1.
inline Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * Deg2Rad;
    // The products with r stay because a zero factor still matters: it can be -0, and an infinite
    // v.y must give NaN as the full formula does.
    if (r == 0) return {v.x * 1.0f - v.y * r, v.x * r + v.y * 1.0f};
    float c = std::cos(r), s = std::sin(r);
    // For {1, 0} turned by 90, c is about 0 and s is 1, giving about {0, 1}.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace Engine
