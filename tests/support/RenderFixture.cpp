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
    ASSERT_EQ(renderer->BackendName(), "software");
}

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
    return WriteSplitPicture(name, c, c, w, h);
}

std::string RenderFixture::WriteSplitPicture(const std::string& name, Engine::Rgba8 c, Engine::Rgba8 r, int w, int h) {
    std::filesystem::create_directories(dir.Path() + "/art");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    SDL_Rect half{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, r.r, r.g, r.b, r.a));
    std::string rel = "art/" + name + ".png";
    EXPECT_EQ(IMG_SavePNG(s, (dir.Path() + "/" + rel).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    Engine::Assets::AddRoot(dir.Path());
    return rel;
}

}  // namespace TestSupport
