/*
 * Brings the engine's global state back to a known start before each test and clears it
 * afterwards. The stepping helpers advance the loop by a fixed `dt`, so tests run on simulated
 * time.
 */
#include "support/EngineFixture.h"

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace TestSupport {

void ResetEngine(const std::string& dataFolder) {
    Engine::Scenes().Reset();
    Engine::TestHooks::ResetAll();
    Engine::Time().Reset();
    Engine::Loop().Reset();
    Engine::Assets::ResetRoots();
    Engine::DataFolder::Set(dataFolder);
    Engine::Prefs::Reload();
    // A fixed seed gives the same random draws on each run.
    Engine::Random::InitState(12345);
    Engine::Trace::Close();
    Engine::Trace::ClearRecords();
    Engine::Trace::SetCapture(true);
}

void EngineTest::TearDown() {
    Engine::Scenes().Reset();
    Engine::TestHooks::ResetAll();
    Engine::Trace::SetCapture(false);
    Engine::Trace::ClearRecords();
    // A test's sink may capture its fixture, so it must go before the fixture does.
    Engine::Console::SetSink(nullptr);
}

void EngineTest::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Engine::Loop().Frame(dt);
}

void EngineTest::StepSeconds(double seconds, float dt) {
    // The small slack keeps a sum of frame times that rounding leaves just short of the end from
    // costing an extra frame.
    double end = Engine::Time().RealTimeSinceStart() + seconds - 1e-9;
    while (Engine::Time().RealTimeSinceStart() < end) Engine::Loop().Frame(dt);
}

}  // namespace TestSupport
