#pragma once
/// Values that vary: a random range (written as a number or {"min", "max"}), a curve of keys
/// over 0..1 and a colour gradient over 0..1, both interpolated linearly.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace Engine {

struct FloatRange {
    float min = 1, max = 1;
    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    /// A uniform pick from the engine's random generator (no draw for a constant).
    float Pick() const;
    void Fields(FieldVisitor& f);
};

struct Curve {
    struct Key {
        float time = 0, value = 1;
        void Fields(FieldVisitor& f);
    };
    /// Sorted by time; no keys means 1 everywhere.
    std::vector<Key> keys;
    float Evaluate(float t) const;
    void Fields(FieldVisitor& f) { f("keys", keys); }
};

struct Gradient {
    struct Key {
        float time = 0;
        Color color = Color::White();
        void Fields(FieldVisitor& f);
    };
    /// Sorted by time; no keys means white everywhere.
    std::vector<Key> keys;
    Color Evaluate(float t) const;
    void Fields(FieldVisitor& f) { f("keys", keys); }
};

}  // namespace Engine
