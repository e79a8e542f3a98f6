/*
 * Steps frames of known length and checks what the performance graph makes of them: its samples,
 * averages, bar colours, budget and label. The samples are kept in milliseconds in a window of
 * limited size, and the frame rate comes from their average. The fixture sets that window to four,
 * so any four frames replace everything measured before.
 */
#include <gtest/gtest.h>

#include "debug/PerformanceGraph.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"

using Vintrel::PerformanceGraph;

namespace {

class PerformanceGraphTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        graph = NewScene().CreateObject("Graph")->AddComponent<PerformanceGraph>();
        graph->sampleCount = 4;
    }
    PerformanceGraph* graph = nullptr;
};

TEST_F(PerformanceGraphTest, KeepsTheNewestRealFrameTimesOldestFirst) {
    EXPECT_TRUE(graph->Samples().empty());
    // With no samples yet the rate is 0, not the result of a division by zero.
    EXPECT_EQ(graph->FramesPerSecond(), 0);
    // Six frames go into a window of four, so the 10 and 20 ms ones drop out. The average is (30 +
    // 40 + 50 + 60) / 4 = 45 ms, or about 22.2 frames per second.
    const float frames[] = {0.010f, 0.020f, 0.030f, 0.040f, 0.050f, 0.060f};
    for (float dt : frames) StepFrames(1, dt);
    std::vector<float> samples = graph->Samples();
    ASSERT_EQ(samples.size(), 4u);
    const float expected[] = {30, 40, 50, 60};
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(samples[k], expected[k], 1e-3f);
    EXPECT_NEAR(graph->AverageMilliseconds(), 45, 1e-3f);
    EXPECT_NEAR(graph->FramesPerSecond(), 1000.0f / 45, 1e-2f);
}

TEST_F(PerformanceGraphTest, MeasuresRealTimeWhateverTheGameClockDoes) {
    // At time scale zero the game clock gains nothing per frame, so a rate of 60 can only come
    // from unscaled time.
    Engine::Time().SetTimeScale(0);  // paused
    for (int k = 0; k < 4; ++k) StepFrames(1, 1.0f / 60);
    EXPECT_NEAR(graph->FramesPerSecond(), 60, 0.01f);
}

TEST_F(PerformanceGraphTest, BarsAreGreenInsideTheBudgetAmberUpToTwiceItAndRedBeyond) {
    struct Case {
        float ms;
        Engine::Rgba8 expected;
    };
    const Engine::Rgba8 moss{0x7F, 0xA6, 0x50, 255}, gold{0xFF, 0xC5, 0x3D, 255}, ember{0xE8, 0x55, 0x3B, 255};
    // A budget of 8.333 ms with 1 % of slack: up to 8.417 ms, then up to 16.833 ms.
    const Case cases[] = {{1, moss}, {8.4f, moss}, {8.45f, gold}, {16.8f, gold}, {16.9f, ember}, {200, ember}};
    for (const Case& c : cases) EXPECT_EQ(PerformanceGraph::BarColor(c.ms, 8.333f), c.expected) << c.ms;
}

TEST_F(PerformanceGraphTest, TheBudgetIsOneFrameAtTheTargetRate) {
    Engine::Time().SetTargetFrameRate(120);
    EXPECT_NEAR(PerformanceGraph::BudgetMilliseconds(), 8.333f, 1e-3f);
    // A negative rate must not go into the division; the budget becomes 1000 / 60 = 16.667 ms.
    Engine::Time().SetTargetFrameRate(-1);  // none set: a 60 Hz screen
    EXPECT_NEAR(PerformanceGraph::BudgetMilliseconds(), 16.667f, 1e-3f);
}

TEST_F(PerformanceGraphTest, TheLabelRefreshesOnlyWhileShownAndAtItsInterval) {
    for (int k = 0; k < 4; ++k) StepFrames(1, 0.01f);
    EXPECT_EQ(graph->Label(), "") << "hidden: nothing to show";
    graph->Toggle();
    EXPECT_TRUE(graph->shown);
    // No frame runs between the toggle and this check, so showing the graph fills the label at
    // once.
    EXPECT_EQ(graph->Label(), "FPS 100  10.0 ms") << "shown with the frames so far";
    for (int k = 0; k < 4; ++k) StepFrames(1, 0.02f);
    // The four 20 ms frames have already replaced every sample, so only the refresh interval keeps
    // the old text in place.
    EXPECT_EQ(graph->Label(), "FPS 100  10.0 ms") << "0.08 s: before the 0.5 s interval";
    StepSeconds(0.5, 0.02f);
    EXPECT_EQ(graph->Label(), "FPS 50  20.0 ms");
    graph->Toggle();
    EXPECT_FALSE(graph->shown);
}

}  // namespace
