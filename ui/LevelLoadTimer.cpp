/*
 * Times a level load on a steady wall clock, with all progress held in one file-wide state record.
 * Start arms the measurement and adds a watcher to the frame loop, the sceneLoaded handler marks
 * the awaited scene as active, and the watcher's Render on a later frame adds the last stretch,
 * writes the trace and stops. Pause and resume cut waits out by banking the time run so far.
 */
#include "ui/LevelLoadTimer.h"

#include <chrono>
#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

namespace Vintrel {
namespace {
using WallClock = std::chrono::steady_clock;

/// Ends the measurement after the level scene's first frame has run and been handed to the
/// renderer (it joins the frame loop only while a measurement runs).
class FirstFrameWatch final : public Engine::EngineSystem {
public:
    void Render() override;
    int Order() const override { return 2000; }  // after the renderer
};

struct State {
    bool running = false;
    std::string scene;
    // Start of the stretch now being timed; stretches already finished are summed in `counted`.
    WallClock::time_point since;
    WallClock::duration counted{};
    int waits = 0;
    uint64_t activatedFrame = 0;
    bool activated = false;
    double last = -1;
    Engine::Connection loaded;
    std::unique_ptr<FirstFrameWatch> watch;
} state;

const bool resetHook = Engine::TestHooks::Add([] { LevelLoadTimer::Reset(); });

void Stop() {
    state.running = false;
    state.activated = false;
    state.loaded.Disconnect();
    if (state.watch) Engine::Loop().RemoveSystem(state.watch.get());
}

void FirstFrameWatch::Render() {
    // With activation in frame 120, the Render of frame 120 returns here and that of frame 121
    // ends the measurement.
    if (!state.running || !state.activated || Engine::Time().FrameCount() <= state.activatedFrame) return;
    // While a wait is open, PauseForWait has already banked the stretch, so adding it again would
    // count the wait too.
    if (state.waits == 0) state.counted += WallClock::now() - state.since;
    state.last = std::chrono::duration<double, std::milli>(state.counted).count();
    Engine::Trace::Write("level_ready", {{"name", state.scene}, {"load_ms", state.last}});
    Stop();
}
}  // namespace

void LevelLoadTimer::Start(const std::string& sceneName) {
    Stop();
    state.running = true;
    state.scene = sceneName;
    state.since = WallClock::now();
    state.counted = {};
    state.waits = 0;
    state.loaded = Engine::SceneManager::sceneLoaded.Subscribe([](Engine::Scene* scene, Engine::LoadSceneMode) {
        if (!state.running || !scene || scene->name != state.scene) return;
        // Activation ends this frame; the level's first frame is the next one.
        state.activated = true;
        state.activatedFrame = Engine::Time().FrameCount();
    });
    if (!state.watch) state.watch = std::make_unique<FirstFrameWatch>();
    Engine::Loop().AddSystem(state.watch.get());
}

void LevelLoadTimer::PauseForWait() {
    if (!state.running) return;
    // Only the outermost pause banks time. Pause at 300 ms, resume at 800 and finish at 1000 gives
    // 300 + 200 = 500 ms.
    if (state.waits++ == 0) state.counted += WallClock::now() - state.since;
}

void LevelLoadTimer::ResumeAfterWait() {
    if (!state.running || state.waits == 0) return;
    if (--state.waits == 0) state.since = WallClock::now();
}

bool LevelLoadTimer::Running() { return state.running; }
double LevelLoadTimer::LastMilliseconds() { return state.last; }

void LevelLoadTimer::Reset() {
    Stop();
    state.last = -1;
    state.waits = 0;
}

}  // namespace Vintrel
