#pragma once
/// Where a shuttle in free flight will be: steps its motion the way the physics world does (gravity
/// scaled, then linear drag, then the move), so a reading made now matches the flight that follows
/// unless something touches the shuttle. Used by the computer to read the landing point and by the
/// match bots.
#include "engine/core/Math.h"

namespace Engine {
class Rigidbody2D;
}

namespace Vintrel {

struct ShuttleState {
    Engine::Vec2 position{};
    Engine::Vec2 velocity{};
    float gravityScale = 1;
    float linearDrag = 0;

    static ShuttleState Of(const Engine::Rigidbody2D& body);
};

struct FlightReading {
    /// False when the flight never comes down to the asked height within the look-ahead.
    bool found = false;
    Engine::Vec2 point{};
    /// Seconds from now.
    float seconds = 0;
};

class ShuttleFlight {
public:
    /// Longest flight looked at, seconds.
    static constexpr float MaxSeconds = 6;

    /// The first point, on the way down, where the shuttle reaches height `y`.
    static FlightReading Descending(const ShuttleState& s, float y, Engine::Vec2 gravity, float step);
    /// The state `seconds` from now.
    static ShuttleState After(ShuttleState s, float seconds, Engine::Vec2 gravity, float step);
};

}  // namespace Vintrel
