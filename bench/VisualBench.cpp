// Cost of the visual helpers: a frame of many parallax layers, and what the developer's
// performance graph adds to a drawn frame.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "debug/PerformanceGraph.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/FrameLoop.h"
#include "world/Parallax.h"

namespace {

using namespace Engine;

Scene& SceneWithCamera(const char* name) {
    Scene& scene = Scenes().CreateEmptyScene(name);
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vec3{0, 0, -10});
    cam->AddComponent<Camera>();
    return scene;
}

// One frame (update and late update, nothing drawn) with N repeating layers while the camera climbs.
void BM_ParallaxFrame(benchmark::State& state) {
    Scene& scene = SceneWithCamera("ParallaxBench");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = scene.CreateObject("Layer");
        go->AddComponent<SpriteRenderer>()->size = {5.625f, 2.5f};
        auto* p = go->AddComponent<Vintrel::Parallax>();
        p->ParallaxEffect = p->ParallaxEffectY = 0.5f;
        p->isReapting = true;
        p->padding = 0;
    }
    Transform& cam = Camera::main()->transform();
    float y = 0;
    for (auto _ : state) {
        cam.SetPosition(Vec3{0, y += 0.01f, -10});
        Loop().Frame(1.0f / 120);
    }
    Scenes().Reset();
}
BENCHMARK(BM_ParallaxFrame)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

// A drawn frame of an empty scene on the software renderer, with the graph hidden (0) or shown (1).
void BM_DrawFrameWithGraph(benchmark::State& state) {
    auto window = BenchSupport::OpenWindow(state);
    if (!window) return;
    Renderer* renderer = BenchSupport::CreateRenderer(state, *window, RenderBackend::Software);
    if (!renderer) return;
    Scene& scene = SceneWithCamera("GraphBench");
    auto* graph = scene.CreateObject("Graph")->AddComponent<Vintrel::PerformanceGraph>();
    for (int i = 0; i < 120; ++i) Loop().Frame(1.0f / 120);  // a full history
    graph->SetShown(state.range(0) != 0);
    renderer->Render();
    for (auto _ : state) renderer->Render();
    Scenes().Reset();
    Renderer::Destroy();
}
BENCHMARK(BM_DrawFrameWithGraph)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
