#pragma once
// A test with a real renderer: a headless window on SDL's offscreen driver and the software
// renderer (pixels are exact there), plus helpers to add a camera, draw one frame, read pixels
// back and write small solid-colour pictures for the test to draw.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class RenderFixture : public EngineTest {
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void SetUp() override;
    void TearDown() override;

    /// A camera tagged "MainCamera" in the active scene, at `position` (z -10).
    Engine::Camera* AddCamera(float orthographicSize = 5, Engine::Vec2 position = {},
                              Engine::Color background = Engine::Color::Black());
    /// Draws one frame without running the rest of the loop.
    void DrawFrame() { renderer->Render(); }
    Engine::Rgba8 Pixel(int x, int y) { return renderer->ReadPixel(x, y); }
    /// Writes art/NAME.png (a solid picture) under the test's folder, which becomes a data root.
    /// Returns the data path to use as a sprite ("art/NAME.png").
    std::string WriteSolidPicture(const std::string& name, Engine::Rgba8 color, int w = 32, int h = 32);
    /// Like WriteSolidPicture, with the left half `left` and the right half `right`.
    std::string WriteSplitPicture(const std::string& name, Engine::Rgba8 left, Engine::Rgba8 right, int w = 32,
                                  int h = 32);

    /// Writes art/NAME.png with every pixel a different colour and the alpha `alphaAt(x, y)`
    /// gives, so a picture drawn wrong anywhere shows. Returns its data path.
    std::string WritePatternPicture(const std::string& name, int w, int h,
                                    const std::function<uint8_t(int x, int y)>& alphaAt);
    /// A sprite of `sprite` at `at`, `size` units across, in sorting order `order`.
    Engine::SpriteRenderer* AddSprite(const std::string& sprite, Engine::Vec2 at, Engine::Vec2 size, int order = 0);

    /// The last drawn frame's pixels (ARGB8888, row by row), read back through a screenshot.
    std::vector<uint32_t> Frame();
    /// How many pixels two frames differ in; -1 when they differ in size or are empty.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

    std::unique_ptr<Engine::Window> window;
    Engine::Renderer* renderer = nullptr;

private:
    int shots = 0;
};

}  // namespace TestSupport
