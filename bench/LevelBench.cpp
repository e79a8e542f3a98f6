// A whole level replayed headless from its stored solution, without drawing (the tests' and the
// bot's workload; the counters are simulated seconds per real and per processor second), and one drawn frame of a
// level in play with its HUD on the software renderer and on OpenGL (llvmpipe offscreen).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "Allocations.h"
#include "BenchSupport.h"
#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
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

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Out of line so that a profiler can collect the played frames alone:
/// valgrind --tool=callgrind --toggle-collect='*PlayedFrame*' build/cragline_bench ...
[[gnu::noinline]] void PlayedFrame(LevelSession& session) { session.Frame(); }
/// The same for the load (the last level's scene torn down, this one's built and set up):
/// valgrind --tool=callgrind --toggle-collect='*OpenedLevel*' build/cragline_bench ...
[[gnu::noinline]] bool OpenedLevel(LevelSession& session, int level) { return session.Open(level); }

void BM_LevelReplay_NoDraw(benchmark::State& state, int level) {
    std::string error;
    auto actions = LevelSolution::Load(level, &error);
    if (!actions) {
        state.SkipWithError(error.c_str());
        return;
    }
    double simulated = 0, loadCpu = 0, framesCpu = 0;
    int frames = 0;
    bool complete = true;
    double cpuBegan = ThreadSeconds();
    uint64_t loadAllocations = 0, allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        // What LevelBot::Replay does (LevelSession::Run), a frame at a time, so that the load (the
        // scene built, its set-up frame, the script handed over) is counted apart from the frames
        // that play it, up to and including the win.
        LevelRun run;
        {
            double began = ThreadSeconds();
            BenchSupport::AllocationCount loadCount;
            LevelSession session;
            bool open = OpenedLevel(session, level);
            double last = actions->empty() ? 0 : actions->back().at;
            if (open) {
                std::vector<Engine::ScriptAction> touches = *actions;  // the copy is not the game's
                session.PlayScript(std::move(touches));
            }
            loadAllocations += loadCount.Count();
            double loaded = ThreadSeconds();
            loadCpu += loaded - began;
            if (open) {
                BenchSupport::AllocationCount count;
                int runFrames = 0;
                while (!session.Ended() && session.LevelTime() < last + 10) {
                    uint64_t before = count.Count();
                    BenchSupport::RecordAllocationStacks(true);
                    PlayedFrame(session);
                    BenchSupport::RecordAllocationStacks(false);
                    ++runFrames;
                    if (count.Count() != before) ++allocatingFrames;
                }
                allocations += count.Count();
                run = session.Result();
                run.frames = runFrames;
            }
            framesCpu += ThreadSeconds() - loaded;
        }
        simulated += run.seconds;
        frames += run.frames;
        complete = complete && run.complete;
    }
    double cpu = ThreadSeconds() - cpuBegan;
    BenchSupport::PrintAllocationStacks("level " + std::to_string(level) + ", played frames of " +
                                        std::to_string(state.iterations()) + " runs");
    if (!complete) state.SkipWithError("the stored solution no longer finishes the level");
    // Simulated seconds per real second (the "x real time" figure), and per second of this
    // thread's processor time, which other work on a loaded machine does not stretch: the whole
    // run with its load and tear-down, and the played frames alone.
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["frames_sim_s_per_cpu_s"] = framesCpu > 0 ? simulated / framesCpu : 0;
    state.counters["load_cpu_ms"] = benchmark::Counter(loadCpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    // Heap allocations: per played frame, how many of those frames allocated at all (per run),
    // and the load's (per load).
    state.counters["allocs"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
    state.counters["allocating_frames"] =
        benchmark::Counter(static_cast<double>(allocatingFrames), benchmark::Counter::kAvgIterations);
    state.counters["load_allocs"] =
        benchmark::Counter(static_cast<double>(loadAllocations), benchmark::Counter::kAvgIterations);
    Engine::Scenes().Reset();
}
}  // namespace

void BenchSupport::RegisterLevelReplays() {
    std::optional<Engine::Json> json = Engine::Assets::LoadJson("tables/levels.json");
    if (!json) return;
    Vintrel::LevelsDetails table;
    try {
        Engine::FromJsonInPlace(*json, table);
    } catch (const std::exception&) {
        return;
    }
    for (const Vintrel::LevelInfo& info : table.levels) {
        int level = info.levelIndex;
        if (!Engine::Assets::Exists(Vintrel::LevelSolution::PathFor(level))) continue;
        benchmark::RegisterBenchmark(("BM_LevelReplay_NoDraw/level:" + std::to_string(level)).c_str(),
                                     [level](benchmark::State& state) { BM_LevelReplay_NoDraw(state, level); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

namespace {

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
        BenchSupport::RecordAllocationStacks(true);
        BenchSupport::AllocationCount allocations;
        for (auto _ : state) session.Frame();
        // Heap allocations a drawn frame (the drawing included), in the frames after the warm-up.
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.Count()),
                                                      benchmark::Counter::kAvgIterations);
        BenchSupport::RecordAllocationStacks(false);
        BenchSupport::PrintAllocationStacks(std::string("drawn frames, ") + renderer->BackendName());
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
