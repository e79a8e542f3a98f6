// The UI of a busy menu: a level-select screen with a scroll view of 40 level buttons (image and
// label each) over a panel, at 540 x 960. Measures the hit test the event system makes for every
// pointer event and once a frame, and drawing the whole canvas on the software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
using namespace Engine;

GameObject* Element(Scene& scene, const std::string& name, Transform* parent, Vec2 at, Vec2 size) {
    GameObject* go = scene.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return go;
}

void BuildMenu() {
    Scene& scene = Scenes().CreateEmptyScene("UIBench");
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* panel = Element(scene, "Panel", &root->transform(), {0, 0}, {1000, 1600});
    panel->AddComponent<Image>()->color = {1, 0.95f, 0.87f, 1};
    GameObject* view = Element(scene, "View", &panel->transform(), {0, 0}, {900, 400});
    view->AddComponent<Image>()->color = {0, 0, 0, 0.1f};
    view->AddComponent<RectMask2D>();
    GameObject* content = Element(scene, "Content", &view->transform(), {0, 0}, {0, 0});
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {0, 1};
    crt->pivot = {0, 0.5f};
    auto* row = content->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 40;
    row->childAlignment = TextAnchor::MiddleLeft;
    row->fitContent = true;
    for (int i = 0; i < 40; ++i) {
        GameObject* b = Element(scene, "Level" + std::to_string(i + 1), &content->transform(), {0, 0}, {220, 300});
        b->AddComponent<Image>()->color = {0.91f, 0.33f, 0.23f, 1};
        b->AddComponent<Button>();
        GameObject* label = Element(scene, "Label", &b->transform(), {0, 0}, {200, 100});
        auto* t = label->AddComponent<Text>();
        t->text = std::to_string(i + 1);
        t->fontSize = 80;
        t->alignment = TextAnchor::MiddleCenter;
        t->raycastTarget = false;
    }
    view->AddComponent<ScrollRect>()->content = crt;
}

void BM_UIRaycast(benchmark::State& state) {
    BuildMenu();
    float x = 60;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventSystem::current().Raycast({x, 480}));
        x = x > 480 ? 60 : x + 7;
    }
    Scenes().Reset();
}
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

void BM_UIDrawCanvas(benchmark::State& state) {
    auto window = BenchSupport::OpenWindow(state);
    if (!window) return;
    Renderer* renderer = BenchSupport::CreateRenderer(state, *window, RenderBackend::Software);
    if (!renderer) return;
    BuildMenu();
    renderer->Render();  // label pictures are made once, as in a running game
    for (auto _ : state) renderer->Render();
    Scenes().Reset();
    Renderer::Destroy();
}
BENCHMARK(BM_UIDrawCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
