// StaticFunctions::DelayExecute (the other helpers are tested in StaticFunctionsTest.cpp).
#include <gtest/gtest.h>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

using Vintrel::StaticFunctions;

namespace {

// An empty component is enough here: it gives the delay routine something to run on and to end
// with.
class Owner : public Engine::Component {};

class DelayExecuteTest : public TestSupport::EngineTest {
protected:
    /// An owner in a fresh scene (the previous scene goes away).
    Owner* MakeOwner() { return NewScene().CreateObject("Owner")->AddComponent<Owner>(); }
    // The action adds to a counter in the fixture, so a test can tell one call from two and can
    // still read the count after the owner is destroyed.
    std::function<void()> Count() {
        return [this] { ++fired; };
    }
    int fired = 0;
};

TEST_F(DelayExecuteTest, GameTimeDelayWaitsOutAPauseRealTimeDelayDoesNot) {
    for (bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time" : "game time");
        fired = 0;
        Owner* owner = MakeOwner();
        Engine::Time().SetTimeScale(0);
        StaticFunctions::DelayExecute(owner, Count(), 0.5f, realTime);
        // At 0.45 seconds neither kind is due. At 1.05 the real-time delay has fired, while the
        // game-time delay has not advanced at all because the scale is 0.
        StepSeconds(0.45);
        EXPECT_EQ(fired, 0);
        StepSeconds(0.6);
        EXPECT_EQ(fired, realTime ? 1 : 0);
        Engine::Time().SetTimeScale(1);
        // Game time starts only now, so the waiting delay gets its 0.5 seconds. The real-time
        // action must not run a second time.
        StepSeconds(0.6);
        EXPECT_EQ(fired, 1);  // exactly once either way
    }
}

TEST_F(DelayExecuteTest, SlowMotionStretchesOnlyGameTimeDelays) {
    Owner* owner = MakeOwner();
    int game = 0, real = 0;
    // At half speed one game second lasts two real ones. After 1.1 real seconds only 0.55 of game
    // time has passed; after 2.1 it is 1.05, and the game-time delay is due.
    Engine::Time().SetTimeScale(0.5f);
    StaticFunctions::DelayExecute(
        owner, [&] { ++game; }, 1.0f, false);
    StaticFunctions::DelayExecute(
        owner, [&] { ++real; }, 1.0f, true);
    StepSeconds(1.1);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    StepSeconds(1.0);
    EXPECT_EQ(game, 1);
}

TEST_F(DelayExecuteTest, ActionNeverRunsWhenTheOwnerGoesAwayDuringTheWait) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        fired = 0;
        Owner* owner = MakeOwner();
        Engine::GameObject& go = owner->gameObject();
        // The flag also chooses the clock: the destroyed owner has a real-time delay and the
        // deactivated one a game-time delay.
        StaticFunctions::DelayExecute(owner, Count(), 0.2f, destroy);
        StepSeconds(0.1);
        if (destroy)
            Engine::Destroy(&go);
        else
            go.SetActive(false);
        StepSeconds(0.5);
        if (!destroy) {
            // Switching the object on again must not revive the wait. Deactivating ends the
            // routine for good instead of pausing it.
            go.SetActive(true);
            StepSeconds(0.5);
        }
        EXPECT_EQ(fired, 0);
    }
}

TEST_F(DelayExecuteTest, ZeroDelayWaitsAFrameAndTheHandleStopsIt) {
    Owner* owner = MakeOwner();
    StaticFunctions::DelayExecute(owner, Count(), 0, false);
    // Even a delay of 0 does not run the action inside the call, so the caller can finish its own
    // work first.
    EXPECT_EQ(fired, 0);
    StepFrames(1);
    EXPECT_EQ(fired, 1);

    Engine::RoutineHandle handle = StaticFunctions::DelayExecute(owner, Count(), 0.1f, true);
    EXPECT_TRUE(owner->IsRoutineRunning(handle));
    owner->StopRoutine(handle);
    // The wait is three times the delay of 0.1, so an action that had not been stopped would have
    // raised the count to 2.
    StepSeconds(0.3);
    EXPECT_EQ(fired, 1);

    // No action: the routine still runs out and ends.
    Engine::RoutineHandle empty = StaticFunctions::DelayExecute(owner, nullptr, 0.05f, false);
    EXPECT_TRUE(owner->IsRoutineRunning(empty));
    StepSeconds(0.1);
    EXPECT_FALSE(owner->IsRoutineRunning(empty));
}

TEST_F(DelayExecuteTest, NoRoutineWithoutALiveOwner) {
    // A handle that tests as false means that no routine was started, here for lack of an owner
    // and below because the owner's object is inactive.
    EXPECT_FALSE(StaticFunctions::DelayExecute(nullptr, Count(), 0.1f, false));
    Owner* owner = MakeOwner();
    owner->gameObject().SetActive(false);
    EXPECT_FALSE(StaticFunctions::DelayExecute(owner, Count(), 0.1f, false));
    // A refused delay is not kept for later: activating the owner afterwards starts nothing.
    owner->gameObject().SetActive(true);
    StepSeconds(0.3);
    EXPECT_EQ(fired, 0);
}

}  // namespace
