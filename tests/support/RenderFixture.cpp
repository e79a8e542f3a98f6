/*
 * Gives each test a window with the software renderer, helpers to build a small scene, and a way
 * to compare the result by pixels. The picture helpers write PNG files into the test's folder and
 * return paths that AddSprite can take. Frame turns a screenshot into an array of pixels, and
 * Differing counts how many differ between two of them.
 */
#include "support/RenderFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"

namespace TestSupport {

void RenderFixture::SetUp() {
    EngineTest::SetUp();
    std::string error;
    window = Engine::Window::Open(true, Width, Height, &error);
    ASSERT_TRUE(window) << error;
    renderer = Engine::Renderer::Create(*window, Engine::RenderBackend::Software);
    ASSERT_NE(renderer, nullptr);
    // Pixel comparisons need the same backend everywhere, so the test stops if another one was
    // created.
    ASSERT_EQ(renderer->BackendName(), "software");
}

// Takes things down in reverse: the scene's objects go while the renderer still exists, and the
// renderer goes before the window it was created on.
void RenderFixture::TearDown() {
    Engine::Scenes().Reset();
    Engine::Renderer::Destroy();
    window.reset();
    EngineTest::TearDown();
}

Engine::Camera* RenderFixture::AddCamera(float orthographicSize, Engine::Vec2 position, Engine::Color background) {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->CreateObject("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(Engine::Vec3(position, -10));
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->orthographicSize = orthographicSize;
    cam->backgroundColor = background;
    return cam;
}

std::string RenderFixture::WriteSolidPicture(const std::string& name, Engine::Rgba8 c, int w, int h) {
    // A split picture with the same colour on both halves.
    return WriteSplitPicture(name, c, c, w, h);
}

std::string RenderFixture::WriteSplitPicture(const std::string& name, Engine::Rgba8 c, Engine::Rgba8 r, int w, int h) {
    std::filesystem::create_directories(dir.Path() + "/art");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    // For an odd width the right half gets the extra column: a width of 5 gives 2 columns of `c`
    // and 3 of `r`.
    SDL_Rect half{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, r.r, r.g, r.b, r.a));
    std::string rel = "art/" + name + ".png";
    EXPECT_EQ(IMG_SavePNG(s, (dir.Path() + "/" + rel).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    // Makes the test's folder an asset root, so the returned relative path can be used as a sprite
    // name.
    Engine::Assets::AddRoot(dir.Path());
    return rel;
}

std::string RenderFixture::WritePatternPicture(const std::string& name, int w, int h,
                                              const std::function<uint8_t(int x, int y)>& alphaAt) {
    std::filesystem::create_directories(dir.Path() + "/art");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red follows the column, green the row and blue both, so shifted or flipped pixels
            // show up. The casts wrap at 256: column 40 gives 280, stored as 24.
            Uint32 p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 11),
                                   static_cast<Uint8>((x * y) % 256), alphaAt(x, y));
            // Rows are stepped by the pitch in bytes, which may be larger than four times the
            // width.
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = p;
        }
    std::string rel = "art/" + name + ".png";
    EXPECT_EQ(IMG_SavePNG(s, (dir.Path() + "/" + rel).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    Engine::Assets::AddRoot(dir.Path());
    return rel;
}

Engine::SpriteRenderer* RenderFixture::AddSprite(const std::string& sprite, Engine::Vec2 at, Engine::Vec2 size,
                                                 int order) {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->CreateObject("Sprite");
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<Engine::SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->sortingOrder = order;
    return r;
}

std::vector<uint32_t> RenderFixture::Frame() {
    // The counter gives every shot its own file, so earlier ones are kept for the length of the
    // test.
    std::string file = dir.Path() + "/frame" + std::to_string(shots++) + ".png";
    EXPECT_TRUE(renderer->SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    // Converted to one fixed format, so each value reads as 0xAARRGGBB whatever format the PNG
    // loaded in.
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    std::vector<uint32_t> pixels;
    if (!s) return pixels;
    for (int y = 0; y < s->h; ++y) {
        // Copies just the visible width of each row, leaving out padding; pixel x, y ends up at
        // index y * width + x.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        pixels.insert(pixels.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return pixels;
}

int RenderFixture::Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Frame returns an empty array when the picture cannot be loaded; -1 keeps that, or a size
    // mismatch, from passing as "no difference".
    if (a.size() != b.size() || a.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace TestSupport
