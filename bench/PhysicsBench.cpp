// One physics step of the playground scene, a fixed number of steps from the load: through the
// engine (a whole frame; the physics step with its sync and contact dispatch is reported apart
// from the rest of the frame), and with Box2D alone (the same bodies built from the same file,
// given exactly the forces the engine run applied, its wind effector's included).
#include <benchmark/benchmark.h>

#include <chrono>

#include "Allocations.h"
#include "BenchSupport.h"
#include "PhysicsReplay.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Box2DScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/FrameLoop.h"

namespace {

constexpr float Step = 0.02f;
constexpr int Steps = 3000;

void BM_PlaygroundStep_Engine(benchmark::State& state) {
    BenchSupport::ResetEngine();
    if (!Engine::Scenes().LoadScene("Playground")) {
        state.SkipWithError("Playground scene did not load");
        return;
    }
    BenchSupport::PhysicsTimer physics;
    // The first frames make joints and start components; steady state is what is counted.
    BenchSupport::AllocationCount allocations;
    uint64_t early = 0;
    auto began = std::chrono::steady_clock::now();
    int i = 0;
    for (auto _ : state) {
        Engine::Loop().Frame(Step);  // one frame of one physics step
        if (++i == 10) early = allocations.Count();
    }
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    BenchSupport::ReportFrameSplit(state, physics.Seconds(), total, 0);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.Count() - early) / (state.iterations() - 10));
    state.counters["bodies"] = Engine::PhysicsWorld::Get().BodyCount();
    BenchSupport::ResetEngine();
}
BENCHMARK(BM_PlaygroundStep_Engine)->Iterations(Steps);

void BM_PlaygroundStep_Box2D(benchmark::State& state) {
    BenchSupport::StepRecording recording;
    BenchSupport::ResetEngine();
    if (!Engine::Scenes().LoadScene("Playground")) {
        state.SkipWithError("Playground scene did not load");
        return;
    }
    for (int i = 0; i < Steps; ++i) Engine::Loop().Frame(Step);
    recording.Finish(Engine::PhysicsWorld::Get().B2());
    BenchSupport::ResetEngine();

    auto scene = Engine::Box2DScene::Load("Playground");
    if (!scene) {
        state.SkipWithError("Playground scene did not build");
        return;
    }
    BenchSupport::StepReplay replay(recording, scene->B2());
    size_t k = 0;
    for (auto _ : state) {
        replay.Apply(k++);
        scene->Step(Step);
    }
    state.counters["bodies"] = scene->BodyCount();
    replay.Report(state);
}
BENCHMARK(BM_PlaygroundStep_Box2D)->Iterations(Steps);

}  // namespace
