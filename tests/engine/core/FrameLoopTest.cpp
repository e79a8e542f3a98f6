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
