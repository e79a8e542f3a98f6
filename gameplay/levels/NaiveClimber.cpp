/*
 * Climbs a level by repeating one decision: a hanging climber swings at the nearest hold above, a
 * free-falling one first gets back on the wall. Both actions come down to a drag and a wait, which
 * run the session's frames themselves, so game time passes inside them. The reaction times and
 * finger offsets come from one seeded generator, so the order of the draws is part of what a seed
 * reproduces.
 */
#include "gameplay/levels/NaiveClimber.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelBuilder.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/TouchGeometry.h"

namespace Vintrel::NaiveClimber {

namespace {
using Engine::Vec2;
/// A hold counts as above when its centre is this much higher than the holding hand.
constexpr float AboveMargin = 0.25f;
constexpr double SwingSeconds = 3.0;
// How long after letting go a swing is watched for a grab or a fall.
constexpr double GrabWatchSeconds = 1.0;
/// How high above its feet a standing climber can take a hold (arm up, plus the grab radius).
constexpr float StandingReach = 3.9f;
// Sideways distance within which the torso counts as under the hold.
constexpr float UnderHold = 0.3f;

Vec2 Centre(const Engine::Collider2D& c) {
    Vec2 lo, hi;
    c.Bounds(lo, hi);
    return (lo + hi) * 0.5f;
}
Vec2 Position(const Engine::Ref<Engine::Transform>& t) { return t ? t->position().xy() : Vec2{}; }
}  // namespace

int Run::Succeeded() const {
    return static_cast<int>(std::count_if(moves.begin(), moves.end(), [](const Move& m) { return m.success; }));
}

// Each call advances the shared generator, so adding, removing or reordering calls changes the
// rest of the run for a given seed.
double Player::Reaction(double least, double most) {
    return std::uniform_real_distribution<double>(least, most)(random);
}

// The condition is tested before each frame and once more at the end, so one that already holds
// costs no frame. With a condition that is never true this is a plain pause, cut short if the
// level ends.
bool Player::WaitFor(double seconds, const std::function<bool()>& done) {
    double until = session.LevelTime() + seconds;
    while (session.LevelTime() < until) {
        if (done()) return true;
        if (session.Ended()) return false;
        session.Frame();
    }
    return done();
}

void Player::Drag(Vec2 worldDir, double seconds, const std::function<bool()>& close) {
    using namespace TouchGeometry;
    Vec2 dir = ScreenDirection(worldDir.Normalized());
    float pixels = FullDragUnits * PixelsPerUnit();
    // A person's finger lands a little off where they meant it to.
    Vec2 jitter{static_cast<float>(Reaction(-20, 20)), static_cast<float>(Reaction(-20, 20))};
    // The braces above draw x before y. Clamping comes after the jitter, so the press stays in the
    // safe area; the end point is clamped too, which can shorten the drag.
    Vec2 press = ClampSafe(PressFor(dir, pixels) + jitter);
    session.Press(press);
    session.Frame();
    WaitFor(HoldDelay + Reaction(0, 0.1), [] { return false; });
    session.Move(ClampSafe(press + dir * pixels));
    // Infinity means the hand has not come close yet. Once it has, the release time is fixed even
    // if the hand swings away again, but giveUp still caps it: close at 2.95 s of a 3 s drag with
    // a 0.1 s reaction lets go at 3 s.
    double releaseAt = std::numeric_limits<double>::infinity();
    double giveUp = session.LevelTime() + seconds;
    while (!session.Ended() && session.LevelTime() < std::min(releaseAt, giveUp)) {
        session.Frame();
        if (releaseAt == std::numeric_limits<double>::infinity() && close())
            releaseAt = session.LevelTime() + Reaction(0.03, 0.15);
    }
    // Sent even after a timeout or the level's end, with a frame to deliver it, so no finger stays
    // down.
    session.Release();
    session.Frame();
}

const Engine::Collider2D* Player::NextHoldAbove() const {
    LevelContent* content = session.Content();
    PlayerHandController* climber = session.Climber();
    if (!content || !climber) return nullptr;
    Vec2 from = TouchGeometry::HoldingHand(session);
    const Engine::Collider2D* held = session.LastGrabbed();
    const Engine::Collider2D* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& [id, hold] : content->Built().holds) {
        if (!hold || hold == held || hold->gameObject().CompareTag("Trigger")) continue;
        Vec2 at = Centre(*hold);
        // With the hand at y = 2.0, a centre at 2.2 is skipped and one at 2.25 counts.
        if (at.y < from.y + AboveMargin) continue;
        float d = (at - from).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = hold;
        }
    }
    return best;
}

bool Player::SwingTo(const Engine::Collider2D& target) {
    PlayerHandController* climber = session.Climber();
    if (!climber || climber->isFreeFalling) return false;
    // Both are noted before the drag, since success is judged by what changed. A grab of a hold
    // other than the target still counts; taking the same one again does not.
    int missesBefore = session.Manager()->Misses();
    const Engine::Collider2D* before = session.LastGrabbed();
    float radius = climber->grabRadius;
    // Straight at the hold, as seen from the climber: from the hand it hangs by.
    Vec2 dir = Centre(target) - TouchGeometry::HoldingHand(session);
    // The aim uses the hold's centre, but closeness is measured to its collider, so a wide hold is
    // in reach sooner.
    Drag(dir, SwingSeconds, [&] { return target.Distance(TouchGeometry::FreeHand(session)) <= radius; });
    WaitFor(GrabWatchSeconds, [&] { return session.LastGrabbed() != before || session.Climber()->isFreeFalling; });
    PlayerHandController* now = session.Climber();
    return now && !now->isFreeFalling && session.LastGrabbed() != before &&
           session.Manager()->Misses() == missesBefore;
}

// Each try lands, picks a hold, walks under it and reaches up. Finding the climber no longer
// free-falling counts as success, whichever hold it took.
bool Player::GetBackOnTheWall(int tries) {
    for (int attempt = 0; attempt < tries && !session.Ended(); ++attempt) {
        PlayerHandController* climber = session.Climber();
        if (!climber) return false;
        if (!climber->isFreeFalling) return true;
        // Land first.
        WaitFor(4, [&] { return session.Climber()->groundModeOn || session.Climber()->isInWater; });
        if (session.Ended()) return false;
        climber = session.Climber();
        LevelContent* content = session.Content();
        if (!content) return false;
        Vec2 feet = Position(climber->groundCheckLeft);
        const Engine::Collider2D* target = nullptr;
        float bestGap = std::numeric_limits<float>::infinity();
        for (const auto& [id, hold] : content->Built().holds) {
            if (!hold || hold->gameObject().CompareTag("Trigger")) continue;
            Vec2 at = Centre(*hold);
            // With the feet at y = 1.0, centres from 1.0 to about 4.9 qualify; among them only the
            // sideways gap decides.
            if (at.y - feet.y > StandingReach || at.y < feet.y) continue;
            float gap = std::fabs(at.x - feet.x);
            if (gap < bestGap) {
                bestGap = gap;
                target = hold;
            }
        }
        if (!target) return false;
        Vec2 goal = Centre(*target);
        // Read afresh at each call, because the body moves during the walk.
        auto torsoX = [&] {
            Engine::Rigidbody2D* body = session.Climber()->bodyRb.Get();
            return body ? body->position().x : feet.x;
        };
        if (std::fabs(torsoX() - goal.x) > UnderHold) {
            float side = goal.x > torsoX() ? 1.0f : -1.0f;
            Drag({side, 0}, 4, [&] { return std::fabs(torsoX() - goal.x) < UnderHold; });
            WaitFor(Reaction(0.2, 0.5), [] { return false; });
        }
        climber = session.Climber();
        // The walk runs frames too, so the climber may already have caught a hold.
        if (!climber || !climber->isFreeFalling) return climber != nullptr;
        float radius = climber->grabRadius;
        auto reached = [&] {
            PlayerHandController* c = session.Climber();
            return target->Distance(Position(c->hingePositionL)) <= radius ||
                   target->Distance(Position(c->hingePositionR)) <= radius;
        };
        // Neither hand is holding, so the aim starts midway between them.
        Vec2 hands = (Position(climber->hingePositionL) + Position(climber->hingePositionR)) * 0.5f;
        Drag(goal - hands, 2.5, reached);
        WaitFor(0.5, [&] { return !session.Climber()->isFreeFalling; });
        if (!session.Climber()->isFreeFalling) return true;
    }
    return false;
}

Run Play(int levelIndex, uint64_t seed, double maxSeconds) {
    Run run;
    LevelSession session;
    if (!session.Open(levelIndex)) return run;
    Player player(session, seed);
    // The first pause depends on the seed: 3 gives 1.0 + 0.5 * 3 / 7, about 1.21 s.
    player.WaitFor(1.0 + 0.5 * static_cast<double>(seed % 7) / 7, [] { return false; });
    auto idOf = [&](const Engine::Collider2D* c) -> std::string {
        if (LevelContent* content = session.Content())
            for (const auto& [id, hold] : content->Built().holds)
                if (hold == c) return id;
        return "";
    };
    // The time limit is checked between moves only, so the last one may run past it.
    while (!session.Ended() && session.LevelTime() < maxSeconds) {
        PlayerHandController* climber = session.Climber();
        if (!climber) break;
        if (climber->isFreeFalling) {
            if (!player.GetBackOnTheWall()) break;
            continue;
        }
        const Engine::Collider2D* target = player.NextHoldAbove();
        if (!target) break;
        Move m;
        // Read before the swing, which changes the last grabbed hold.
        m.from = idOf(session.LastGrabbed());
        m.to = idOf(target);
        m.success = player.SwingTo(*target);
        run.moves.push_back(m);
    }
    LevelRun end = session.Result();
    run.complete = end.complete;
    run.lost = end.lost;
    run.misses = end.misses;
    run.seconds = end.seconds;
    return run;
}

}  // namespace Vintrel::NaiveClimber
