// One frame of the renderer at 540 x 960: 300 sprites, 10 world text labels and 4 lines, on the
// software renderer and on OpenGL (Mesa's llvmpipe on the offscreen driver). The argument is the
// share of sprites drawn turned, in percent: a level has a few (a climber's limbs), the worst
// case has all of them; turned sprites cost the software renderer several times more.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace {
using namespace Engine;

void BuildFrame(int turnedPercent) {
    Scene& scene = Scenes().CreateEmptyScene("RenderBench");
    Random::InitState(2024);
    GameObject* camObject = scene.CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition(Vec3{0, 0, -10});
    camObject->AddComponent<Camera>()->backgroundColor = {0.49f, 0.71f, 0.85f, 1};

    const char* art[] = {"art/hold_round.png", "art/hold_ice.png", "art/star.png"};
    for (int i = 0; i < 300; ++i) {
        GameObject* go = scene.CreateObject("Sprite");
        go->transform().SetPosition(Vec3{Random::Range(-2.8f, 2.8f), Random::Range(-5.0f, 5.0f), 0});
        float angle = Random::Range(0.0f, 360.0f);
        if (i % 100 < turnedPercent) go->transform().localRotation = angle;
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = art[i % 3];
        s->pixelsPerUnit = 192;
        s->sortingOrder = i % 7;
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* go = scene.CreateObject("Label");
        go->transform().SetPosition(Vec3{0, 4.5f - static_cast<float>(i), 0});
        auto* t = go->AddComponent<TextRenderer>();
        t->text = "Level " + std::to_string(i + 1) + " - 3 stars";
        t->fontSize = 0.35f;
        t->sortingOrder = 10;
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* go = scene.CreateObject("Line");
        auto* l = go->AddComponent<LineRenderer>();
        float x = -2 + 1.3f * static_cast<float>(i);
        l->positions = {{x, 5, 0}, {x + 0.3f, 2, 0}, {x - 0.2f, -1, 0}, {x + 0.1f, -4.5f, 0}};
        l->startWidth = l->endWidth = 0.05f;
        l->startColor = {0.91f, 0.33f, 0.23f, 1};
        l->endColor = {0.17f, 0.11f, 0.09f, 1};
        l->sortingOrder = 5;
    }
}

void DrawFrame(benchmark::State& state, RenderBackend backend) {
    auto window = BenchSupport::OpenWindow(state);
    if (!window) return;
    Renderer* renderer = BenchSupport::CreateRenderer(state, *window, backend);
    if (!renderer) return;
    BuildFrame(static_cast<int>(state.range(0)));
    renderer->Render();  // pictures and text are loaded once, as in a running game
    for (auto _ : state) renderer->Render();
    state.SetLabel(renderer->BackendName());
    Scenes().Reset();
    Renderer::Destroy();
}

void BM_DrawFrame_Software(benchmark::State& state) { DrawFrame(state, RenderBackend::Software); }
void BM_DrawFrame_OpenGL(benchmark::State& state) { DrawFrame(state, RenderBackend::OpenGL); }

BENCHMARK(BM_DrawFrame_Software)->ArgName("turned")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrame_OpenGL)->ArgName("turned")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
