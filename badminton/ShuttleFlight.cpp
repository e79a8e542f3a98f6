/*
 * Predicts the shuttle's flight by stepping a copy of its state, without touching the body.
 * Descending and After share StepOnce, so their answers agree for the same step length.
 */
#include "badminton/ShuttleFlight.h"

#include "engine/physics/Rigidbody2D.h"

namespace Vintrel {

namespace {
void StepOnce(ShuttleState& s, Engine::Vec2 gravity, float h) {
    s.velocity += gravity * (s.gravityScale * h);
    // Dividing slows the shuttle without ever reversing it, however large a positive drag is.
    s.velocity *= 1.0f / (1.0f + h * s.linearDrag);
    s.position += s.velocity * h;
}
}  // namespace

ShuttleState ShuttleState::Of(const Engine::Rigidbody2D& body) {
    return {body.position(), body.velocity(), body.gravityScale(), body.linearDrag()};
}

FlightReading ShuttleFlight::Descending(const ShuttleState& start, float y, Engine::Vec2 gravity, float step) {
    FlightReading r;
    if (step <= 0) return r;
    ShuttleState s = start;
    for (float t = 0; t < MaxSeconds; t += step) {
        Engine::Vec2 before = s.position;
        StepOnce(s, gravity, step);
        if (s.velocity.y < 0 && before.y >= y && s.position.y < y) {
            // Falling from -4.5 to -4.7 past -4.6 gives k = 0.5, so a 0.02 s step begun at 0.1 s
            // reports 0.11 s.
            float k = (before.y - y) / (before.y - s.position.y);
            r.found = true;
            r.point = before + (s.position - before) * k;
            r.seconds = t + step * k;
            return r;
        }
    }
    return r;
}

ShuttleState ShuttleFlight::After(ShuttleState s, float seconds, Engine::Vec2 gravity, float step) {
    if (step <= 0) return s;
    // Rounds to the nearest whole step: with 0.02 s steps, 0.045 s takes two and 0.055 s takes
    // three.
    for (float t = 0; t + step * 0.5f < seconds; t += step) StepOnce(s, gravity, step);
    return s;
}

}  // namespace Vintrel
