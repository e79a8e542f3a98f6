#pragma once
/// A naive player made of code: it drags straight at the nearest hold above and lets go as soon
/// as the free hand is within grabbing distance, with a person's reaction times drawn from its
/// seed. It never waits for the climber to settle and never plans a route. After a miss it walks
/// under the nearest hold and reaches up for it. Everything goes through the touch path.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Collider2D;
}

namespace Vintrel {

class LevelSession;

namespace NaiveClimber {

struct Move {
    std::string from, to;
    bool success = false;
};

struct Run {
    bool complete = false;
    bool lost = false;
    int misses = 0;
    double seconds = 0;
    std::vector<Move> moves;
    int Succeeded() const;
};

/// Plays the level from its start with reaction times drawn from `seed`.
Run Play(int levelIndex, uint64_t seed, double maxSeconds = 150);

/// A person's hands: touches into a session, with seeded reaction times.
class Player {
public:
    Player(LevelSession& session, uint64_t seed) : session(session), random(seed) {}

    /// Hanging: drags straight at `target` and lets go once the free hand is within reach of it
    /// (or after a few seconds). True when the climber then hangs from a hold without a miss.
    bool SwingTo(const Engine::Collider2D& target);
    /// Standing (or falling onto the ground): walks under the nearest hold within reach and
    /// reaches up for it. True when a hand took a hold.
    bool GetBackOnTheWall(int tries = 3);
    /// The hold to go for from the one held now: the nearest hold above, by distance from the
    /// holding hand; none at the top.
    const Engine::Collider2D* NextHoldAbove() const;
    /// Runs frames for up to `seconds` of level time until `done`; false if it never came.
    bool WaitFor(double seconds, const std::function<bool()>& done);

private:
    double Reaction(double least, double most);
    /// Presses, holds, drags a full drag along `worldDir` and lets go a reaction time after
    /// `close` first holds, or after `seconds`.
    void Drag(Engine::Vec2 worldDir, double seconds, const std::function<bool()>& close);
    LevelSession& session;
    std::mt19937_64 random;
};

}  // namespace NaiveClimber
}  // namespace Vintrel
