#pragma once
// Base fixture: a clean engine (scenes, clock, loop, trace capture, random seed) and a private
// data folder for every test. StepFrames drives the simulated clock; no test sleeps.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "support/TempDir.h"

namespace TestSupport {

void ResetEngine(const std::string& dataFolder);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(dir.Path()); }
    void TearDown() override;

    /// Runs n frames of `dt` seconds of real time each (default 1/120 s).
    void StepFrames(int n, float dt = 1.0f / 120.0f);
    /// Runs frames until `seconds` of real time have passed.
    void StepSeconds(double seconds, float dt = 1.0f / 120.0f);
    Engine::Scene& NewScene(const std::string& name = "Test") { return Engine::Scenes().CreateEmptyScene(name); }

    TempDir dir;
};

}  // namespace TestSupport
