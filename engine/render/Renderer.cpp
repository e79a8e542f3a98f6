#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/KeptList.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Script.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {
std::unique_ptr<Renderer> instance;

struct Overlay {
    int order;
    uint64_t sequence;
    std::function<void(RenderContext&)> draw;
    bool alive = true;
};
std::vector<std::shared_ptr<Overlay>>& overlays() {
    static std::vector<std::shared_ptr<Overlay>> list;
    return list;
}
uint64_t overlaySequence = 0;
const bool resetHook = TestHooks::Add([] {
    for (auto& o : overlays()) o->alive = false;
    overlays().clear();
});

// Mesa's llvmpipe compiles a shader variant the first time each drawing state is used, which
// lands on the frame a level first shows. Drawing once with each state the game uses, into a
// scratch target of the frame's format, moves that to the splash.
void WarmUpDrawingStates(SDL_Renderer* r) {
    SDL_Texture* scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 16, 16);
    SDL_Texture* linear = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
    SDL_Texture* nearest = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
    if (scratch && linear && nearest) {
        SDL_SetTextureScaleMode(linear, SDL_ScaleModeLinear);
        SDL_SetTextureScaleMode(nearest, SDL_ScaleModeNearest);
        SDL_Texture* previous = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, scratch);
        const SDL_Vertex tri[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                   {{16, 0}, {255, 255, 255, 200}, {1, 0}},
                                   {{0, 16}, {200, 255, 255, 255}, {0, 1}}};
        SDL_FRect dst{1, 1, 8, 8};
        for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
            SDL_SetRenderDrawBlendMode(r, blend);
            SDL_SetRenderDrawColor(r, 10, 20, 30, 128);
            SDL_RenderClear(r);
            SDL_RenderFillRectF(r, &dst);
            SDL_RenderGeometry(r, nullptr, tri, 3, nullptr, 0);
            for (SDL_Texture* t : {linear, nearest}) {
                SDL_SetTextureBlendMode(t, blend);
                SDL_SetTextureColorMod(t, 200, 255, 255);
                SDL_SetTextureAlphaMod(t, 200);
                SDL_RenderCopyF(r, t, nullptr, &dst);
                SDL_RenderCopyExF(r, t, nullptr, &dst, 30, nullptr, SDL_FLIP_HORIZONTAL);
                SDL_RenderGeometry(r, t, tri, 3, nullptr, 0);
            }
        }
        SDL_RenderFlush(r);
        SDL_SetRenderTarget(r, previous);
    }
    for (SDL_Texture* t : {scratch, linear, nearest})
        if (t) SDL_DestroyTexture(t);
}
SDL_Renderer* warmedUp = nullptr;

int DriverIndex(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return i;
    }
    return -1;
}

SDL_Renderer* OpenAccelerated(SDL_Window* w, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    for (const char* name : {"opengl", "opengles2"}) {
        int index = DriverIndex(name);
        if (index < 0) continue;
        if (SDL_Renderer* r = SDL_CreateRenderer(w, index, flags)) return r;
    }
    return nullptr;
}
}  // namespace

Renderer* Renderer::Get() { return instance.get(); }

RenderBackend Renderer::ChooseBackend(bool headless, const char* rendererVariable,
                                      const GraphicsDevice::Findings& found, std::string* warning) {
    std::string v = rendererVariable ? rendererVariable : "";
    if (v == "software") return RenderBackend::Software;
    if (v == "opengl") return RenderBackend::OpenGL;
    if (!v.empty() && v != "auto" && warning) *warning = "CRAGLINE_RENDERER=" + v + " is not software, opengl or auto";
    if (headless && v != "auto") return RenderBackend::Software;
    return GraphicsDevice::HasGpu(found) ? RenderBackend::Auto : RenderBackend::Software;
}

Renderer* Renderer::Create(Window& window, bool headless) {
    const char* variable = std::getenv("CRAGLINE_RENDERER");
    std::string warning;
    GraphicsDevice::Findings found;
    // Looking costs a directory read; headless runs pinned to software never need it.
    if (!headless || (variable && std::string(variable) == "auto")) found = GraphicsDevice::LookAtThisMachine();
    RenderBackend backend = ChooseBackend(headless, variable, found, &warning);
    if (!warning.empty()) Console::Warning(warning);
    Renderer* r = Create(window, backend);
    if (r) r->SetDrawOnDemand(headless);
    return r;
}

Renderer* Renderer::Create(Window& window, RenderBackend backend) {
    Destroy();
    auto r = std::unique_ptr<Renderer>(new Renderer());
    bool vsync = !window.Headless() && Time().VSyncCount() > 0;
    if (!r->Open(window, backend, vsync)) return nullptr;
    instance = std::move(r);
    Loop().AddSystem(instance.get());
    ScriptPlayer::SetScreenshotter([](const std::string& file) {
        Renderer* current = Get();
        return current && current->SaveScreenshot(file);
    });
    return instance.get();
}

void Renderer::Destroy() {
    if (!instance) return;
    Loop().RemoveSystem(instance.get());
    ScriptPlayer::SetScreenshotter(nullptr);
    instance.reset();
}

bool Renderer::Open(Window& window, RenderBackend backend, bool vsync) {
    auto* w = static_cast<SDL_Window*>(window.NativeHandle());
    if (!w) return false;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Console::Warning(std::string("PNG support: ") + IMG_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's window surface would otherwise sit on a GL texture, loading the
    // whole GL driver (70 MB with llvmpipe) to show pictures drawn without it.
    if (backend == RenderBackend::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* old = SDL_GetRenderer(w)) SDL_DestroyRenderer(old);
    if (backend != RenderBackend::Software) renderer = OpenAccelerated(w, vsync);
    if (!renderer && backend == RenderBackend::OpenGL) {
        Console::Error(std::string("cannot open an OpenGL renderer: ") + SDL_GetError());
        return false;
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(w, DriverIndex("software"), SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        Console::Error(std::string("cannot open a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    backendName = info.name;
    // What was asked, not what SDL reports: Mesa under X can wait for the display while SDL
    // reads back a swap interval of 0.
    this->vsync = vsync && backendName != "software";
    // A software window's frames go straight into the window's surface: drawing them into the
    // frame texture first costs a copy of every pixel a frame, and the window's format blends to
    // the same colours (tested). Headless runs keep the texture, which they draw into on demand.
    toScreen = backendName == "software" ? !window.Headless() : Window::DrawsToScreen();
    textures = std::make_unique<TextureCache>(renderer);
    texts = std::make_unique<TextCache>(renderer);
    return EnsureTarget();
}

Renderer::~Renderer() {
    texts.reset();
    textures.reset();
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
}

bool Renderer::EnsureTarget() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (target && w == outW && h == outH) return true;
    if (target) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        Console::Error(std::string("cannot make the frame texture: ") + SDL_GetError());
        outW = outH = 0;
        return false;
    }
    outW = w;
    outH = h;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

void Renderer::DrawWorld(RenderContext& ctx) {
    const Camera* cam = ctx.camera();
    KeptList<Renderer2D*> keptVisible;
    std::vector<Renderer2D*>& visible = keptVisible.list;
    for (Renderer2D* r : Renderer2D::All()) {
        if (!r->isActiveAndEnabled() || r->IsDestroying()) continue;
        int layer = r->gameObject().layer();
        if (layer >= 0 && layer < 32 && (static_cast<unsigned>(cam->cullingMask) & (1u << layer)) == 0) continue;
        visible.push_back(r);
    }
    std::sort(visible.begin(), visible.end(), [](auto* a, auto* b) { return Renderer2D::DrawsBefore(*a, *b); });
    for (Renderer2D* r : visible) r->Draw(ctx);
}

void Renderer::PrepareNewRenderers() {
    const auto& all = Renderer2D::All();
    if (all.empty() || all.back()->CreationIndex() < preparedBelow) return;
    // Newest last: only the tail made since the last look is walked.
    size_t first = all.size();
    while (first > 0 && all[first - 1]->CreationIndex() >= preparedBelow) --first;
    preparedBelow = all.back()->CreationIndex() + 1;
    if (!EnsureTarget()) return;
    SDL_SetRenderTarget(renderer, target);
    RenderContext ctx(renderer, outW, outH, *textures, *texts);
    ctx.SetCamera(Camera::main());
    for (size_t i = first; i < all.size(); ++i)
        if (!all[i]->IsDestroying()) all[i]->Prepare(ctx);
    SDL_SetRenderTarget(renderer, nullptr);
}

void Renderer::Render() {
    frameStale = true;
    // Drawing every frame (a window), pictures and still shapes are made when their renderer
    // appears, which in a level is behind the transition screen, not on the frame that shows them.
    if (!drawOnDemand) {
        ApplyVSync();
        PrepareNewRenderers();
        DrawFrame();
    }
    if (Input::GetKeyDown("F12")) SaveNumberedScreenshot();
}

// The renderer is made before the game sets its frame pacing; a game that paces itself
// (vSyncCount 0) must not also wait for the display in every present.
// A browser paces the loop itself (requestAnimationFrame); SDL's swap interval there would move
// the loop onto timers, running frames the page never shows.
void Renderer::ApplyVSync() {
    bool want = Time().VSyncCount() > 0;
    if (want == vsync || backendName == "software" || MainLoop::PacesFrames()) return;
    if (SDL_RenderSetVSync(renderer, want ? 1 : 0) != 0)
        Console::Warning(std::string("cannot switch vsync: ") + SDL_GetError());
    vsync = want;  // asked once either way
    Trace::Write("vsync", {{"on", want}});
}

void Renderer::DrawFrame(bool viaTarget) {
    if (!EnsureTarget()) return;
    SDL_SetRenderTarget(renderer, viaTarget ? target : nullptr);
    const Camera* cam = Camera::main();
    Rgba8 bg = cam ? ToRgba8(cam->backgroundColor) : Rgba8{0, 0, 0, 255};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);

    RenderContext ctx(renderer, outW, outH, *textures, *texts);
    if (recording) {
        recording->Clear();
        recording->ops.emplace_back().kind = DrawRecording::Kind::Clear;
        recording->ops.back().color = bg;
        ctx.SetRecording(recording);
    }
    if (cam) {
        ctx.SetCamera(cam);
        DrawWorld(ctx);
    }
    ctx.SetCamera(nullptr);
    // A kept copy (a pass may add or remove overlays); sequences are unique, so a plain sort keeps
    // the order of a stable one without its heap buffer.
    KeptList<std::shared_ptr<Overlay>> keptPasses;
    std::vector<std::shared_ptr<Overlay>>& passes = keptPasses.list;
    passes.assign(overlays().begin(), overlays().end());
    std::sort(passes.begin(), passes.end(), [](auto& a, auto& b) {
        return a->order != b->order ? a->order < b->order : a->sequence < b->sequence;
    });
    for (auto& pass : passes)
        if (pass->alive) pass->draw(ctx);

    if (viaTarget) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, target, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    texts->EndFrame();
    textures->EndFrame();
    ++framesDrawn;
    frameStale = false;
    // After the second frame: the first one, which start-up is timed to, stays as quick as it was.
    if (framesDrawn >= 2 && warmedUp != renderer && backendName != "software") {
        warmedUp = renderer;
        WarmUpDrawingStates(renderer);
    }
}

Connection Renderer::AddOverlay(std::function<void(RenderContext&)> draw, int order) {
    auto o = std::make_shared<Overlay>(Overlay{order, overlaySequence++, std::move(draw)});
    overlays().push_back(o);
    std::weak_ptr<Overlay> weak = o;
    return Connection([weak] {
        auto alive = weak.lock();
        if (!alive) return;
        alive->alive = false;
        std::erase(overlays(), alive);
    });
}

// Where frames go straight to the screen, the frame is drawn again into the target to be read.
void Renderer::DrawIntoTarget() {
    if (toScreen)
        DrawFrame(true);
    else if (frameStale)
        DrawFrame();
}

bool Renderer::SaveScreenshot(const std::string& file) {
    DrawIntoTarget();
    if (!target) return false;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return false;
    SDL_SetRenderTarget(renderer, target);
    int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch);
    SDL_SetRenderTarget(renderer, nullptr);
    bool ok = false;
    if (read == 0) {
        // Pictures carry no alpha: what was on screen was opaque.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0);
        std::error_code ec;
        auto parent = std::filesystem::path(file).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        ok = rgb && IMG_SavePNG(rgb, file.c_str()) == 0;
        if (rgb) SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(frame);
    if (!ok) Console::Error("cannot write screenshot " + file + ": " + SDL_GetError());
    return ok;
}

std::optional<std::string> Renderer::SaveNumberedScreenshot() {
    const std::string& folder = DataFolder::PersistentDataPath();
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        std::string file = folder + "/screenshot-" + std::to_string(n) + ".png";
        if (std::filesystem::exists(file, ec)) continue;
        if (!SaveScreenshot(file)) return std::nullopt;
        Console::Log("screenshot saved: " + file);
        return file;
    }
    return std::nullopt;
}

Rgba8 Renderer::ReadPixel(int x, int y) {
    DrawIntoTarget();
    if (!target || x < 0 || y < 0 || x >= outW || y >= outH) return {0, 0, 0, 0};
    Uint32 pixel = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel),
            static_cast<uint8_t>(pixel >> 24)};
}

}  // namespace Engine
