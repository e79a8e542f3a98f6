#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class StepCounter : public Component {
public:
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

class FrameLoopTest : public TestSupport::EngineTest {};

class OnlyLate : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};
class DerivedCounter : public StepCounter {};  // inherits its base's callbacks
class HiddenUpdate : public Component {
public:
    int frames = 0;

private:
    void Update() override { ++frames; }  // not visible from outside: still called
};

TEST_F(FrameLoopTest, TheLoopKnowsWhichCallbacksEachComponentTypeHas) {
    static_assert(CallbacksOf<Component>() == 0);
    static_assert(CallbacksOf<StepCounter>() == (CallsUpdate | CallsFixedUpdate));
    static_assert(CallbacksOf<DerivedCounter>() == (CallsUpdate | CallsFixedUpdate));
    static_assert(CallbacksOf<OnlyLate>() == CallsLateUpdate);
    static_assert((CallbacksOf<HiddenUpdate>() & CallsUpdate) != 0);
    GameObject* go = NewScene().CreateObject("C");
    auto* derived = go->AddComponent<DerivedCounter>();
    auto* late = go->AddComponent<OnlyLate>();
    auto* hidden = go->AddComponent<HiddenUpdate>();
    StepFrames(3, 0.02f);
    EXPECT_EQ(derived->frames, 3);
    EXPECT_EQ(derived->fixed, 3);
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(hidden->frames, 3);
}

/// Switches another component on or off, or makes one, from its own Update.
class Switcher : public Component {
public:
    StepCounter* target = nullptr;
    bool on = true;
    bool spawn = false;
    StepCounter* spawned = nullptr;
    void Update() override {
        if (target) target->SetEnabled(on);
        if (spawn && !spawned) spawned = gameObject().AddComponent<StepCounter>();
    }
};

TEST_F(FrameLoopTest, ComponentsSwitchedOnOffOrMadeMidFrameJoinOrLeaveTheCallsAtOnce) {
    Scene& s = NewScene();
    auto* counter = s.CreateObject("A")->AddComponent<StepCounter>();
    auto* switcher = s.CreateObject("B")->AddComponent<Switcher>();
    switcher->target = counter;
    StepFrames(2, 0.02f);
    EXPECT_EQ(counter->frames, 2);
    switcher->on = false;
    StepFrames(3, 0.02f);  // the counter ran before the switch in the first of these frames
    EXPECT_EQ(counter->frames, 3);
    EXPECT_EQ(counter->fixed, 3);
    switcher->on = true;
    switcher->spawn = true;
    StepFrames(1, 0.02f);  // switched on after its turn this frame; the new one waits a frame too
    EXPECT_EQ(counter->frames, 3);
    ASSERT_NE(switcher->spawned, nullptr);
    EXPECT_EQ(switcher->spawned->frames, 0);
    StepFrames(2, 0.02f);
    EXPECT_EQ(counter->frames, 5);
    EXPECT_EQ(switcher->spawned->frames, 2);
    EXPECT_EQ(switcher->spawned->fixed, 2);
    switcher->target = nullptr;
    Destroy(&counter->gameObject());
    StepFrames(2, 0.02f);  // gone at the end of the frame, and never called again
    EXPECT_EQ(switcher->spawned->frames, 4);
}

TEST_F(FrameLoopTest, PhysicsStepsFollowTheClockScaleAndStep) {
    struct Case {
        float scale, step;
        double seconds;
        int expectedSteps;
    } cases[] = {
        {1.0f, 0.02f, 1.0, 50},
        {0.5f, 0.02f, 1.0, 25},
        {0.1f, 0.002f, 1.0, 50},  // slow motion: scaled clock, shortened step
        {0.0f, 0.02f, 1.0, 0},
    };
    for (const auto& c : cases) {
        TestSupport::ResetEngine(dir.Path());
        StepCounter* counter = NewScene().CreateObject("C")->AddComponent<StepCounter>();
        Time().SetTimeScale(c.scale);
        Time().SetPhysicsStep(c.step);
        StepSeconds(c.seconds);
        EXPECT_NEAR(counter->fixed, c.expectedSteps, 1) << "scale " << c.scale;
        EXPECT_EQ(counter->frames, 120);
    }
}

TEST_F(FrameLoopTest, LongFramesAreCappedAndTheBacklogDropped) {
    StepCounter* counter = NewScene().CreateObject("C")->AddComponent<StepCounter>();
    StepFrames(1, 5.0f);  // a stall
    EXPECT_LE(counter->fixed, Loop().MaxPhysicsStepsPerFrame());
    EXPECT_NEAR(Time().Time(), Time().MaxDeltaTime(), 1e-6);
    EXPECT_DOUBLE_EQ(Time().RealTimeSinceStart(), 5.0);
}

}  // namespace
