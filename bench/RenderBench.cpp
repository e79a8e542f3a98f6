// One frame of the renderer at 540 x 960: 300 sprites, 10 world text labels and 4 lines, on the
// software renderer and on OpenGL (Mesa's llvmpipe on the offscreen driver). The argument is the
// share of sprites drawn turned, in percent: a level has a few (a climber's limbs), the worst
// case has all of them; turned sprites cost the software renderer several times more.
//
// And a drawn frame of a level in play, HUD included, against SDL making the very same calls
// bare (recorded from the engine's frame and replayed): what the engine adds to SDL's own cost.
// The two sides alternate frame by frame in one run, so the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TextRenderer.h"
#include "gameplay/levels/LevelSession.h"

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
        if (i % 100 < turnedPercent) go->transform().SetLocalRotation(angle);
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

// Arguments: the level, and whether still shapes are drawn from their cached pictures (1) or as
// triangles every frame (0, as before the cache). Counters: the engine's frame and the bare
// replay in milliseconds, their ratio, and the SDL calls a frame makes.
void LevelDraw(benchmark::State& state, RenderBackend backend) {
    using Clock = std::chrono::steady_clock;
    SpriteShapeRenderer::SetCaching(state.range(1) != 0);
    auto window = BenchSupport::OpenWindow(state);
    if (!window) return;
    double engineSeconds = 0, bareSeconds = 0, calls = 0;
    int frames = 0;
    {
        Vintrel::LevelSession session;
        std::string error;
        if (!session.Open(static_cast<int>(state.range(0)), &error)) {
            state.SkipWithError(error.c_str());
            SpriteShapeRenderer::SetCaching(true);
            return;
        }
        Renderer* renderer = BenchSupport::CreateRenderer(state, *window, backend);
        if (!renderer) {
            SpriteShapeRenderer::SetCaching(true);
            return;
        }
        renderer->SetDrawOnDemand(true);
        for (int i = 0; i < 30; ++i) {  // pictures, text and cached shapes made, as in play
            session.Frame();
            renderer->DrawNow();
        }
        SDL_Renderer* sdl = renderer->Sdl();
        SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                renderer->OutputWidth(), renderer->OutputHeight());
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        DrawRecording recording;
        for (auto _ : state) {
            session.Frame();
            auto t0 = Clock::now();
            renderer->DrawNow();
            auto t1 = Clock::now();
            // The same frame again, recorded (not timed), then made bare.
            renderer->SetRecording(&recording);
            renderer->Render();
            renderer->DrawNow();
            renderer->SetRecording(nullptr);
            auto t2 = Clock::now();
            SDL_SetRenderTarget(sdl, target);
            recording.Replay(sdl);
            SDL_SetRenderTarget(sdl, nullptr);
            SDL_RenderCopy(sdl, target, nullptr, nullptr);
            SDL_RenderPresent(sdl);
            auto t3 = Clock::now();
            double engine = std::chrono::duration<double>(t1 - t0).count();
            engineSeconds += engine;
            bareSeconds += std::chrono::duration<double>(t3 - t2).count();
            calls += static_cast<double>(recording.ops.size());
            ++frames;
            state.SetIterationTime(engine);
        }
        SDL_DestroyTexture(target);
        state.SetLabel(renderer->BackendName());
    }
    if (frames > 0) {
        state.counters["engine_ms"] = 1000 * engineSeconds / frames;
        state.counters["bare_ms"] = 1000 * bareSeconds / frames;
        state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
        state.counters["calls"] = calls / frames;
    }
    Scenes().Reset();
    Renderer::Destroy();
    SpriteShapeRenderer::SetCaching(true);
}

void BM_LevelDraw_Software(benchmark::State& state) { LevelDraw(state, RenderBackend::Software); }
void BM_LevelDraw_OpenGL(benchmark::State& state) { LevelDraw(state, RenderBackend::OpenGL); }

BENCHMARK(BM_LevelDraw_Software)
    ->ArgNames({"level", "cached"})
    ->ArgsProduct({{1, 7, 12}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_LevelDraw_OpenGL)
    ->ArgNames({"level", "cached"})
    ->ArgsProduct({{1, 7, 12}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
