// Cost of the moving props: projecting a point onto rails of many anchors, and the frames of a
// level's worth of swaying vines and kites with their tails (no drawing).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/levels/LevelBuilder.h"
#include "world/RailUtils.h"

namespace {

using namespace Vintrel;

void BM_ProjectOnRail(benchmark::State& state) {
    std::vector<Engine::Vec3> rail;
    for (int k = 0; k < state.range(0); ++k) rail.push_back({static_cast<float>(k) * 0.5f, (k % 2) * 0.3f, 0});
    float x = 0;
    for (auto _ : state) {
        x = x > rail.back().x ? 0 : x + 0.37f;
        benchmark::DoNotOptimize(RailUtils::ProjectPositionOnRail({x, 1, 0}, rail));
    }
}
BENCHMARK(BM_ProjectOnRail)->ArgName("anchors")->Arg(4)->Arg(64)->Arg(1024);

// One 1/120 s frame of N ornaments and N kites, as a level builds them.
void BM_PropsFrame(benchmark::State& state) {
    Engine::Scenes().Reset();
    Engine::Time().Reset();
    Engine::Loop().Reset();
    LevelFile level;
    level.previousScene.sceneName = "Title";
    for (int k = 0; k < state.range(0); ++k) {
        float y = static_cast<float>(k);
        level.ornaments.push_back({{-2, y}, 1.2f, 0.2f, 2, "lantern", true});
        TrailSpec kite;
        kite.points = {{-1, y}, {1, y + 0.5f}};
        level.trails.push_back(kite);
    }
    Engine::Scene& scene = Engine::Scenes().CreateEmptyScene("Props");
    LevelBuilder::Build(level, scene);
    for (auto _ : state) Engine::Loop().Frame(1.0f / 120);
    Engine::Scenes().Reset();
}
BENCHMARK(BM_PropsFrame)->ArgName("props")->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
