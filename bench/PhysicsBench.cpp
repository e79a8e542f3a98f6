// One physics step of the playground scene: through the engine (components, transform sync and
// contact dispatch included) and with Box2D alone (the same bodies built from the same file).
#include <benchmark/benchmark.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/Box2DScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

namespace {

constexpr float Step = 0.02f;

void BM_PlaygroundStep_Engine(benchmark::State& state) {
    Engine::Scenes().Reset();
    Engine::TestHooks::ResetAll();
    Engine::Time().Reset();
    Engine::Loop().Reset();
    if (!Engine::Scenes().LoadScene("Playground")) {
        state.SkipWithError("Playground scene did not load");
        return;
    }
    for (auto _ : state) Engine::Loop().Frame(Step);  // one frame of one physics step
    state.counters["bodies"] = Engine::PhysicsWorld::Get().BodyCount();
    Engine::Scenes().Reset();
}
BENCHMARK(BM_PlaygroundStep_Engine);

void BM_PlaygroundStep_Box2D(benchmark::State& state) {
    auto scene = Engine::Box2DScene::Load("Playground");
    if (!scene) {
        state.SkipWithError("Playground scene did not build");
        return;
    }
    for (auto _ : state) scene->Step(Step);
    state.counters["bodies"] = scene->BodyCount();
}
BENCHMARK(BM_PlaygroundStep_Box2D);

}  // namespace
