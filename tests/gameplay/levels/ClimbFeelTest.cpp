// The climb plays fair: a drag never lifts a climber that holds nothing, a fallen climber can
// always get back on the wall, a dead end ends the attempt, a revived climber stays on its hold,
// and the free hand goes where the finger points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/StrandZone.h"
#include "gameplay/levels/GroundReach.h"
#include "gameplay/levels/LevelContent.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/NaiveClimber.h"
#include "gameplay/levels/SwingProbe.h"
#include "gameplay/levels/TouchGeometry.h"
#include "support/EngineFixture.h"
#include "support/LevelFixture.h"

using namespace Vintrel;

namespace {

class ClimbFeelTest : public TestSupport::EngineTest {
protected:
    float TorsoY() const {
        PlayerHandController* c = session.Climber();
        return c && c->bodyRb ? c->bodyRb->position().y : 0;
    }
    /// Replaces the climber with one dropped (holding nothing) with its left hand at `hand`.
    void DropClimber(Engine::Vec2 hand) {
        LevelManager* level = session.Manager();
        if (PlayerHandController* old = session.Climber()) Engine::Destroy(&old->gameObject());
        level->player.Reset();
        ASSERT_NE(level->SpawnClimber(hand, false), nullptr);
        session.Frame();
    }
    void RunFor(double seconds, const std::function<void()>& eachFrame = {}) {
        double until = session.LevelTime() + seconds;
        while (session.LevelTime() < until) {
            session.Frame();
            if (eachFrame) eachFrame();
        }
    }
    /// Holds a full upward drag for `seconds`; the highest the torso got meanwhile.
    float HighestTorsoWhileDraggingUp(double seconds, bool drag) {
        using namespace TouchGeometry;
        float highest = TorsoY();
        auto watch = [&] {
            highest = std::max(highest, TorsoY());
            heldDuringDrag = heldDuringDrag || !session.Climber()->isFreeFalling;
        };
        Engine::Vec2 up = ScreenDirection({0, 1});
        float pixels = FullDragUnits * PixelsPerUnit();
        Engine::Vec2 press = PressFor(up, pixels);
        if (drag) session.Press(press);
        RunFor(HoldDelay, watch);
        if (drag) session.Move(ClampSafe(press + up * pixels));
        RunFor(seconds, watch);
        if (drag) session.Release();
        session.Frame();
        return highest;
    }
    bool heldDuringDrag = false;
    void KeepStrandZonesQuiet() {
        for (auto& go : Engine::Scenes().GetActiveScene()->Objects())
            for (StrandZone* zone : go->GetComponentsInChildren<StrandZone>(true)) zone->seconds = 1e9f;
    }
    LevelSession session;
};

struct NoHoldCase {
    const char* name;
    int level;
    std::function<void(ClimbFeelTest&)> setUp;
};

TEST_F(ClimbFeelTest, AFullUpwardDragWithNoHandHoldingNeverRaisesTheTorso) {
    // Each case runs twice from the same start: left alone, and with a full drag straight up held
    // for 3 s. Whatever the body does by itself (bouncing, floating), the drag adds no height.
    struct Case {
        const char* name;
        int level;
        Engine::Vec2 drop;  // where the free climber's left hand starts; none: let go of the hold
        double settle;
    };
    const Case cases[] = {
        {"free fall from the start hold", 1, {0, 0}, 0.0},
        {"standing on the ground", 1, {-1.2f, -2.2f}, 1.5},
        {"in water", 6, {0.3f, -1.9f}, 2.0},
    };
    for (const Case& c : cases) {
        float highest[2] = {};
        float start = 0;
        for (int drag = 0; drag < 2; ++drag) {
            ASSERT_TRUE(session.Open(c.level)) << c.name;
            KeepStrandZonesQuiet();
            RunFor(1.0);
            if (c.drop.x == 0 && c.drop.y == 0) {
                // A downward flick lets go of the hold.
                using namespace TouchGeometry;
                session.Press(SafeCentre());
                session.Frame();
                for (int k = 1; k <= 4; ++k) {
                    session.Move(SafeCentre() + Engine::Vec2{0, 50.0f * static_cast<float>(k)});
                    session.Frame();
                }
                session.Release();
                RunFor(0.05);
                ASSERT_TRUE(session.Climber()->isFreeFalling) << c.name;
            } else {
                DropClimber(c.drop);
            }
            RunFor(c.settle);
            start = TorsoY();
            highest[drag] = HighestTorsoWhileDraggingUp(3.0, drag == 1);
            ASSERT_FALSE(heldDuringDrag) << c.name << ": it must hold nothing throughout";
        }
        EXPECT_LE(highest[1], highest[0] + 0.05f) << c.name;
        EXPECT_LE(highest[1], std::max(start, highest[0]) + 0.05f) << c.name;
    }
}

TEST_F(ClimbFeelTest, TheFreeHandEndsWithinThirtyDegreesOfTheDragInEightDirections) {
    for (const SwingProbe::Alignment& a : SwingProbe::EightDirections(1, 1.0)) {
        EXPECT_LT(a.errorDegrees, 30.0f) << "drag " << a.dragDegrees << "°, hand " << a.handDegrees << "°";
        EXPECT_GT(a.reach, 0.6f) << "drag " << a.dragDegrees << "°: the hand must move away from the hold";
    }
}

TEST_F(ClimbFeelTest, AFullSidewaysDragStillReachesTwoAndAHalfTorsoHeights) {
    // The torso is about 0.95 units tall; its hand span reaches a hold 2.4 units off.
    for (float degrees : {0.0f, 180.0f, 315.0f, 225.0f})
        EXPECT_GT(SwingProbe::Measure(1, degrees, 1.0).reach, 1.75f) << degrees;
}

class GroundReachTest : public TestSupport::EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(GroundReachTest, AClimberThatFallsOnAnyStretchOfGroundGetsBackOnTheWall) {
    std::vector<GroundReach::Landing> landings = GroundReach::Check(GetParam());
    ASSERT_FALSE(landings.empty()) << "every level has ground to land on";
    for (const GroundReach::Landing& l : landings)
        EXPECT_TRUE(l.reached) << "level " << GetParam() << ", ground " << l.ground << " at x " << l.x;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, GroundReachTest, ::testing::ValuesIn(TestSupport::ShippedLevelIndices()));

TEST_F(ClimbFeelTest, FallingIntoDeepWaterEndsTheAttemptInsteadOfStrandingThePlayer) {
    ASSERT_TRUE(session.Open(11));
    RunFor(1.0);
    DropClimber({0.3f, -1.9f});
    RunFor(0.5);
    EXPECT_FALSE(session.Manager()->Lost()) << "a splash is not yet the end";
    RunFor(3.5);
    EXPECT_TRUE(session.Manager()->Lost());
    EXPECT_FALSE(session.Climber()->isActive);
    bool traced = std::any_of(Engine::Trace::Records().begin(), Engine::Trace::Records().end(),
                              [](const Engine::Json& r) { return r.value("type", "") == "stranded"; });
    EXPECT_TRUE(traced);
}

TEST_F(ClimbFeelTest, StandingOnOrdinaryGroundNeverEndsTheAttempt) {
    ASSERT_TRUE(session.Open(11));
    RunFor(1.0);
    DropClimber({-3.3f, -2.2f});  // its body over the ledge beside the pool
    RunFor(6.0);
    EXPECT_TRUE(session.Climber()->groundModeOn);
    EXPECT_FALSE(session.Manager()->Lost());
}

TEST_F(ClimbFeelTest, ARaftIsGroundToStandOnWhileTheWaterBesideItStillStrands) {
    // Level 13 has a raft on its left pool, against the ledge.
    // The water rising over the deck's edge (by `flood`) wets the feet of a climber standing there.
    struct Case {
        const char* name;
        float x;
        float flood;
        bool lost;
    } cases[] = {{"on the raft", -0.95f, 0, false},
                 {"on the raft, feet in the water", -0.95f, 0.5f, false},
                 {"in the water beside it", -2.5f, 0, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(session.Open(13)) << c.name;
        RunFor(1.0);
        DropClimber({c.x - session.Manager()->handPadding, -4.0f + 2.1f});
        RunFor(2.0);
        if (c.flood > 0) {
            Engine::Transform* water = session.Content()->Built().root->transform().Find("Water_0");
            ASSERT_NE(water, nullptr);
            water->SetPosition(water->position().xy() + Engine::Vec2{0, c.flood});
        }
        RunFor(4.0);
        EXPECT_EQ(session.Manager()->Lost(), c.lost) << c.name;
        if (!c.lost) {
            EXPECT_TRUE(session.Climber()->groundModeOn) << c.name << ": standing, feet on the deck";
        }
    }
}

TEST_F(ClimbFeelTest, ARevivedClimberWhoseLastGrabWasFromTheGroundStillHangsThreeSecondsLater) {
    ASSERT_TRUE(session.Open(1));
    RunFor(1.0);
    DropClimber({-1.2f, -2.2f});
    NaiveClimber::Player player(session, 3);
    ASSERT_TRUE(player.GetBackOnTheWall(4)) << "the start hold is in reach from the ground";
    Engine::Collider2D* hold = session.Manager()->lastCollider.Get();
    ASSERT_NE(hold, nullptr);
    session.Manager()->EndGame(false);
    ASSERT_TRUE(session.Manager()->Lost());
    session.Manager()->RevivePlayer();
    RunFor(1.3);  // the revive's loading screen
    ASSERT_FALSE(session.Manager()->Lost());
    PlayerHandController* revived = session.Climber();
    ASSERT_NE(revived, nullptr);
    ASSERT_FALSE(revived->isFreeFalling);
    RunFor(3.0);
    EXPECT_EQ(session.Climber(), revived);
    EXPECT_FALSE(revived->isFreeFalling) << "the revived climber let go by itself";
    EXPECT_FALSE(revived->groundModeOn);
    EXPECT_EQ(session.Manager()->lastCollider.Get(), hold);
}

}  // namespace
