// A whole level replayed headless from its stored solution, without drawing (the tests' and the
// bot's workload; the counter is simulated seconds per real second), and one drawn frame of a
// level in play with its HUD on the software renderer and on OpenGL (llvmpipe offscreen).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/levels/LevelBot.h"
#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/LevelSolution.h"

namespace {

using namespace Vintrel;

void BM_LevelReplay_NoDraw(benchmark::State& state) {
    int level = static_cast<int>(state.range(0));
    std::string error;
    auto actions = LevelSolution::Load(level, &error);
    if (!actions) {
        state.SkipWithError(error.c_str());
        return;
    }
    double simulated = 0;
    int frames = 0;
    bool complete = true;
    for (auto _ : state) {
        LevelRun run = LevelBot::Replay(level, *actions);
        simulated += run.seconds;
        frames += run.frames;
        complete = complete && run.complete;
    }
    if (!complete) state.SkipWithError("the stored solution no longer finishes the level");
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    Engine::Scenes().Reset();
}
BENCHMARK(BM_LevelReplay_NoDraw)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(7)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void LevelFrame(benchmark::State& state, Engine::RenderBackend backend) {
    std::string error;
    auto window = BenchSupport::OpenWindow(state);
    if (!window) return;
    {
        LevelSession session;
        if (!session.Open(static_cast<int>(state.range(0)), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        Engine::Renderer* renderer = Engine::Renderer::Create(*window, backend);
        if (!renderer) {
            state.SkipWithError("this renderer cannot be created here");
            return;
        }
        renderer->SetDrawOnDemand(false);
        for (int i = 0; i < 30; ++i) session.Frame();  // pictures and text loaded once, as in play
        for (auto _ : state) session.Frame();
        state.SetLabel(renderer->BackendName());
    }
    Engine::Scenes().Reset();
    Engine::Renderer::Destroy();
}

void BM_LevelFrame_Software(benchmark::State& state) { LevelFrame(state, Engine::RenderBackend::Software); }
void BM_LevelFrame_OpenGL(benchmark::State& state) { LevelFrame(state, Engine::RenderBackend::OpenGL); }

BENCHMARK(BM_LevelFrame_Software)->ArgName("level")->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame_OpenGL)->ArgName("level")->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
