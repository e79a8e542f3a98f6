/*
 * Picks random values from a range and evaluates keyed curves and gradients, with the Fields
 * methods mapping them to data. Both Evaluate methods scan the keys in order, blend the pair
 * around `t` and hold the end values outside the keys, so keys must be sorted by time.
 */
#include "engine/render/Curves.h"

#include "engine/core/Random.h"

namespace Engine {

float FloatRange::Pick() const { return min == max ? min : Random::Range(min, max); }

void FloatRange::Fields(FieldVisitor& f) {
    // A bare number sets both ends, making a constant; writing still produces min and max.
    if (f.Reading() && f.Data().is_number()) {
        min = max = DecodeNumber<float>(f.Data());
        return;
    }
    f("min", min);
    f("max", max);
}

void Curve::Key::Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
}

void Gradient::Key::Fields(FieldVisitor& f) {
    f("time", time);
    f("color", color);
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // With keys (0.2, 1) and (0.6, 3), t = 0.3 is a quarter of the way and gives 1.5. Two keys
        // at one time make a step: the earlier value holds at that time, the later one just after.
        if (t <= b.time) return b.time > a.time ? Lerp(a.value, b.value, (t - a.time) / (b.time - a.time)) : b.value;
    }
    return keys.back().value;
}

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
            return {Lerp(a.color.r, b.color.r, u), Lerp(a.color.g, b.color.g, u), Lerp(a.color.b, b.color.b, u),
                    Lerp(a.color.a, b.color.a, u)};
        }
    }
    return keys.back().color;
}

}  // namespace Engine
