/*
 * Checks how TimeManager drives three linked values: the clock scale, the physics step and the
 * master pitch. A timed slow motion sets them together, runs for a span of real time and then
 * restores them, and a guard refuses a second request meanwhile. The tests interrupt that routine
 * with a pause, a scene load or a deactivation, and feed it bad numbers and text. Full speed means
 * scale 1, step 0.02 and pitch 1.
 */
#include <gtest/gtest.h>

#include "core/MotionPreference.h"
#include <limits>

#include "core/TimeManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "support/EngineFixture.h"

using namespace Engine;
using Vintrel::TimeManager;

namespace {

class TimeManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tm = NewScene("Root").CreateObject("Time")->AddComponent<TimeManager>();
        // The object has to outlive a scene load, since one test loads another scene while the
        // slow motion routine on it is still running.
        DontDestroyOnLoad(&tm->gameObject());
        tm->Init();
    }
    float Pitch() const { return MasterMixer().Get("masterPitch"); }
    TimeManager* tm = nullptr;
};

TEST_F(TimeManagerTest, SecondSlowMotionWithinTheFirstIsIgnored) {
    tm->SlowMo(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.1f);
    // The step shrinks with the scale, 0.02 * 0.1 = 0.002, so physics keeps the same number of
    // steps per real second.
    EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.002f);
    EXPECT_FLOAT_EQ(Pitch(), 0.2f);
    StepSeconds(0.5);
    tm->SlowMo(1.0f, 0.5f);  // ignored, not queued or extended
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.1f);
    // This brings the total to 1.02 s, just past the first request's end. Had the second call
    // extended the slow motion, it would still be running here.
    StepSeconds(0.52);
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f) << "one real second after the first";
    EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f);
    EXPECT_FLOAT_EQ(Pitch(), 1.0f);
    EXPECT_FALSE(tm->SlowMotionRunning());
    tm->SlowMo(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.5f) << "accepted again once the first ended";
}

// The end of the routine restores step and pitch but must leave a scale of 0 alone, or a slow
// motion running out would cancel the player's pause.
TEST_F(TimeManagerTest, PauseDuringSlowMotionStaysPausedAfterItEnds) {
    tm->SlowMo(1.0f, 0.1f);
    StepSeconds(0.3);
    tm->PauseTime();
    StepSeconds(0.8);  // real time: the routine still ends on time
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f);
    EXPECT_FLOAT_EQ(Pitch(), 1.0f);
    tm->UnPauseTime();
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f);
}

// The load sets the clock scale back to 1 at once, while pitch and physics step keep their slowed
// values until the routine reaches its own end.
TEST_F(TimeManagerTest, SceneLoadDuringSlowMotionRestoresOnlyTheClockScale) {
    TestSupport::WriteFile(dir.Path() + "/data/scenes/Next.json", R"({"objects":[]})");
    Assets::AddRoot(dir.Path() + "/data");
    tm->SlowMo(1.0f, 0.1f);
    ASSERT_TRUE(Scenes().LoadScene("Next"));
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Pitch(), 0.2f);
    EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.002f);
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(Pitch(), 1.0f);
    EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f);
}

// The text is duration, a bar, then intensity, with spaces around the numbers allowed. A piece
// that does not parse counts as 0, but an infinite or negative one refuses the whole request. That
// is why "1|+-0.5" starts with scale 0 while "1|-0.5" does not start.
TEST_F(TimeManagerTest, TextFormParsesDurationAndIntensity) {
    struct Case {
        const char* text;
        bool starts;
        float scale;
        double endsAfter;
    } cases[] = {
        {"2|0.5", true, 0.5f, 2.0},       {"1|0.1", true, 0.1f, 1.0},    {" 1 | 0.25 ", true, 0.25f, 1.0},
        {"1|fast", true, 0.0f, 1.0},  // a piece that does not parse gives 0
        {"no separator", false, 1.0f, 0}, {"", false, 1.0f, 0},          {"+0.5|0.5", true, 0.5f, 0.5},
        {"1|+0.25", true, 0.25f, 1.0},                                    // a leading sign
        {"1|0.1|x", true, 0.1f, 1.0},                                     // pieces after the second are ignored
        {"1e0|1e-1", true, 0.1f, 1.0},    {"1|1e-400", true, 0.0f, 1.0},  // too small reads as 0
        {"1e400|0.5", false, 1.0f, 0},    {"1|1e400", false, 1.0f, 0},    // too large: infinite, refused
        {"-1|0.5", false, 1.0f, 0},       {"1|-0.5", false, 1.0f, 0},    {"1|+-0.5", true, 0.0f, 1.0},
    };
    for (const auto& c : cases) {
        // Each row needs a fresh engine: a row with intensity 0 leaves the clock paused, and the
        // next row would inherit that.
        TestSupport::ResetEngine(dir.Path());
        tm = NewScene("Root").CreateObject("Time")->AddComponent<TimeManager>();
        tm->Init();
        tm->SlowMo(std::string(c.text));
        EXPECT_EQ(tm->SlowMotionRunning(), c.starts) << c.text;
        EXPECT_FLOAT_EQ(Time().TimeScale(), c.scale) << c.text;
        if (!c.starts) {
            EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f) << c.text;
            continue;
        }
        // The step follows the scale down to a floor of 1e-5, so intensity 0.5 gives 0.01 and
        // intensity 0 still gives a step above zero.
        EXPECT_FLOAT_EQ(Time().PhysicsStep(), std::max(c.scale * 0.02f, 1e-5f)) << c.text;
        // The two waits bracket the end: for a duration of 2 the routine must still run at 1.95 s
        // and be over at 2.05 s.
        StepSeconds(c.endsAfter - 0.05);
        EXPECT_TRUE(tm->SlowMotionRunning()) << c.text;
        StepSeconds(0.1);
        EXPECT_FALSE(tm->SlowMotionRunning()) << c.text;
        // A zero intensity reads as a pause, and a paused clock stays paused.
        EXPECT_FLOAT_EQ(Time().TimeScale(), c.scale == 0 ? 0.0f : 1.0f) << c.text;
        EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f) << c.text;
    }
}

TEST_F(TimeManagerTest, NonFiniteOrNegativeScalesAreRefusedAndPhysicsGoesOn) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // 1e30 is finite and positive yet refused, so the check also has an upper limit.
        float duration, intensity;
    } cases[] = {{1, nan}, {1, inf}, {1, -inf}, {1, -0.5f}, {nan, 0.5f}, {inf, 0.5f}, {-1, 0.5f}, {1, 1e30f}};
    for (const auto& c : cases) {
        tm->SlowMo(c.duration, c.intensity);
        EXPECT_FALSE(tm->SlowMotionRunning()) << c.duration << "|" << c.intensity;
        EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f) << c.duration << "|" << c.intensity;
    }
    // The untimed form takes only a scale and has to refuse the same bad values, leaving scale,
    // step and pitch untouched.
    for (float bad : {nan, inf, -inf, -0.5f, 1e30f}) {
        tm->SlowMo(bad);
        EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f) << bad;
        EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f) << bad;
        EXPECT_FLOAT_EQ(Pitch(), 1.0f) << bad;
    }
    for (float bad : {nan, inf, -inf, -1.0f, Clock::MaxTimeScale * 2}) {
        EXPECT_FALSE(Time().SetTimeScale(bad)) << bad;
        EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f) << bad;
    }
    for (float bad : {nan, inf, -inf}) {
        EXPECT_FALSE(Time().SetPhysicsStep(bad)) << bad;
        EXPECT_FLOAT_EQ(Time().PhysicsStep(), 0.02f);
    }
    // Zero is a valid scale, the pause, and must not be caught by the refusals. The clock then
    // goes back to 1 so that the steps below can be counted.
    EXPECT_TRUE(Time().SetTimeScale(0));
    EXPECT_TRUE(Time().SetTimeScale(1));
    // Physics steps still run after the refused values.
    int steps = 0;
    for (int k = 0; k < 24; ++k) {
        StepFrames(1);
        steps += Loop().StepsLastFrame();
    }
    // Nine is accepted because rounding may leave the tenth step owed to a later frame.
    EXPECT_GE(steps, 9) << "0.2 s of frames owe ten steps of 0.02 s";
}

// A dropped routine never reaches its own end, so the guard must not stay set waiting for it;
// otherwise later slow motions would be ignored.
TEST_F(TimeManagerTest, DeactivatedDuringSlowMotionDoesNotBlockTheNextOne) {
    tm->SlowMo(1.0f, 0.1f);
    tm->gameObject().SetActive(false);  // the routine is dropped
    tm->gameObject().SetActive(true);
    tm->ResetTime();
    tm->SlowMo(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(Time().TimeScale(), 0.5f);
}

// With reduced motion the request changes no value but still occupies its full second, so the code
// that asks for slow motion sees the same timing and the same guard in both modes.
TEST_F(TimeManagerTest, ReducedMotionKeepsTheClockButStillRunsTheSlowMotionsTime) {
    struct Case {
        bool reduced;
        float scaleDuring, stepDuring, pitchDuring;
    };
    for (const Case& c : {Case{false, 0.1f, 0.002f, 0.2f}, Case{true, 1.0f, 0.02f, 1.0f}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        Vintrel::MotionPreference::SetReduced(c.reduced);
        tm->SlowMo(1.0f, 0.1f);
        EXPECT_FLOAT_EQ(Time().TimeScale(), c.scaleDuring);
        EXPECT_FLOAT_EQ(Time().PhysicsStep(), c.stepDuring);
        EXPECT_FLOAT_EQ(Pitch(), c.pitchDuring);
        EXPECT_TRUE(tm->SlowMotionRunning()) << "the guard holds either way";
        tm->SlowMo(1.0f, 0.5f);
        EXPECT_FLOAT_EQ(Time().TimeScale(), c.scaleDuring) << "a second request is still ignored";
        // Running past the end also frees the guard, which the next round of the loop needs for
        // its own request to be accepted.
        StepSeconds(1.02);
        EXPECT_FALSE(tm->SlowMotionRunning());
        EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(Pitch(), 1.0f);
    }
    Vintrel::MotionPreference::SetReduced(true);
    tm->SlowMo(0.25f);
    EXPECT_FLOAT_EQ(Time().TimeScale(), 1.0f) << "the untimed form keeps still too";
}

}  // namespace
