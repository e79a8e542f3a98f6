// The software renderer draws a turned picture half by half in bands of rows, each clipped to the
// half's extent there and, for a blended picture, to where it has pixels that are not wholly
// see-through; drawing into a window's own surface it writes the picture's pixels itself. Every
// case must give exactly the pixels of SDL drawing each half over its whole box.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

// Every pixel a different colour, with alpha: opaque, stepped, or only in two soft blobs and a
// thin streak (mostly wholly see-through, so its covered parts are known).
enum class Alpha { Opaque, Stepped, Blobs };

class TurnedPictureTest : public TestSupport::RenderFixture {
protected:
    void TearDown() override {
        RenderContext::SetBandedTurns(true);
        RenderContext::SetDirectTurns(true);
        if (renderer) renderer->SetDrawsToScreen(false);
        RenderFixture::TearDown();
    }
    // The window's surface as drawn (it has no alpha channel: read as opaque).
    std::vector<uint32_t> ScreenPixels() {
        std::vector<uint32_t> pixels(static_cast<size_t>(Width * Height));
        EXPECT_EQ(SDL_RenderReadPixels(renderer->Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), Width * 4), 0)
            << SDL_GetError();
        for (uint32_t& p : pixels) p |= 0xff000000u;
        return pixels;
    }
    // One frame drawn by SDL alone (`plain`) or the faster ways, into the frame texture or the
    // window's surface; its pixels.
    std::vector<uint32_t> Draw(bool plain, bool onScreen) {
        RenderContext::SetBandedTurns(!plain);
        RenderContext::SetDirectTurns(!plain);
        renderer->SetDrawsToScreen(onScreen);
        DrawFrame();
        auto pixels = onScreen ? ScreenPixels() : Frame();
        renderer->SetDrawsToScreen(false);
        return pixels;
    }
    std::string WritePicture(const std::string& name, Alpha alpha, int w, int h) {
        return WritePatternPicture(name, w, h, [alpha, w, h](int x, int y) {
            float a = 1;
            if (alpha == Alpha::Stepped) a = static_cast<float>((x * 13 + y * 29) % 256) / 255;
            if (alpha == Alpha::Blobs) {
                const float fx = static_cast<float>(x) / static_cast<float>(w);
                const float fy = static_cast<float>(y) / static_cast<float>(h);
                float a1 = 1 - std::hypot(fx - 0.3f, (fy - 0.35f) * 1.5f) / 0.18f;
                float a2 = 1 - std::hypot(fx - 0.75f, fy - 0.7f) / 0.14f;
                a = std::clamp(std::max({a1, a2, (y == h * 5 / 6 && fx > 0.1f && fx < 0.6f) ? 0.5f : 0.0f}), 0.0f,
                               1.0f);
            }
            return static_cast<uint8_t>(std::lround(a * 255));
        });
    }
};

struct TurnedCase {
    const char* name;
    float degrees;
    Vec2 at, size;  // world units; 96 px a unit, the view 5.6 x 10 units
    Alpha alpha;
    int picW, picH;
    Color tint;
    bool flipX, flipY, tiled;
    float highlight;
};

class TurnedPictureCases : public TurnedPictureTest, public ::testing::WithParamInterface<TurnedCase> {};

TEST_P(TurnedPictureCases, BandsGiveThePixelsOfDrawingEachHalfWhole) {
    const TurnedCase& c = GetParam();
    NewScene();
    AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
    AddSprite(WritePicture("under", Alpha::Opaque, 37, 23), {0, 0}, {6, 11}, 0);
    SpriteRenderer* s = AddSprite(WritePicture("turned", c.alpha, c.picW, c.picH), c.at, c.size, 1);
    s->transform().SetRotation(c.degrees);
    s->color = c.tint;
    s->flipX = c.flipX;
    s->flipY = c.flipY;
    s->highlight = c.highlight;
    if (c.tiled) {
        s->drawMode = SpriteDrawMode::Tiled;
        s->pixelsPerUnit = 40;  // tiles of a picture's size at 40 px a unit, the last ones cut short
    }
    s->SetEnabled(false);
    DrawFrame();
    auto without = Frame();
    s->SetEnabled(true);

    auto whole = Draw(true, false);
    auto banded = Draw(false, false);
    EXPECT_EQ(Differing(whole, banded), 0);
    EXPECT_GT(Differing(without, banded), 20) << "the turned picture is drawn";
    auto wholeOnScreen = Draw(true, true);
    const uint64_t direct = RenderContext::DirectTurnsDrawn();
    auto written = Draw(false, true);
    EXPECT_GT(RenderContext::DirectTurnsDrawn(), direct) << "written straight into the window's surface";
    EXPECT_EQ(Differing(wholeOnScreen, written), 0);
    EXPECT_EQ(Differing(whole, written), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnedPictureCases,
    ::testing::Values(
        TurnedCase{"Slight", 0.7f, {0.3f, -0.7f}, {2.9f, 1.7f}, Alpha::Stepped, 37, 23, Color::White(), false, false,
                   false, 0},
        TurnedCase{"Steep", 17, {-0.4f, 1.2f}, {1.3f, 3.1f}, Alpha::Blobs, 90, 140, Color::White(), false, false, false,
                   0},
        TurnedCase{"Diagonal", 45, {0.05f, 0.11f}, {2, 1.3f}, Alpha::Blobs, 64, 64, Color{0.9f, 0.6f, 0.8f, 1}, false,
                   false, false, 0},
        TurnedCase{"NearlyAQuarter", 89.6f, {1, -2}, {2.5f, 0.9f}, Alpha::Stepped, 37, 23, Color::White(), true, false,
                   false, 0},
        TurnedCase{"Backwards", -61, {-1.1f, -0.3f}, {3.3f, 2.2f}, Alpha::Blobs, 120, 80, Color{1, 1, 1, 0.55f}, false,
                   true, false, 0},
        TurnedCase{"PastAHalf", 193.3f, {0.7f, 2.6f}, {1.7f, 1.1f}, Alpha::Opaque, 37, 23, Color::White(), true, true,
                   false, 0},
        TurnedCase{"OpaqueFaded", 31, {0.2f, 0.2f}, {2.2f, 1.4f}, Alpha::Opaque, 37, 23, Color{1, 0.9f, 0.8f, 0.7f},
                   false, false, false, 0},
        TurnedCase{"Tiny", 23, {0.01f, 0.02f}, {0.09f, 0.06f}, Alpha::Stepped, 37, 23, Color::White(), false, false,
                   false, 0},
        TurnedCase{"Magnified", 12, {0.4f, -0.2f}, {3.4f, 2.9f}, Alpha::Blobs, 12, 10, Color::White(), false, false,
                   false, 0},
        TurnedCase{"Shrunk", 73, {-0.6f, 0.8f}, {0.8f, 0.5f}, Alpha::Blobs, 200, 120, Color::White(), false, false,
                   false, 0},
        TurnedCase{"OffTheLeftAndTop", 38, {-2.9f, 4.9f}, {2.4f, 1.9f}, Alpha::Blobs, 90, 70, Color::White(), false,
                   false, false, 0},
        TurnedCase{"OffTheRightAndBottom", 141, {2.7f, -4.8f}, {2.6f, 1.5f}, Alpha::Stepped, 37, 23,
                   Color{0.8f, 0.9f, 1, 1}, false, false, false, 0},
        TurnedCase{"LargerThanTheView", 9, {0.1f, 0.3f}, {8.3f, 12.1f}, Alpha::Blobs, 160, 240, Color::White(), false,
                   false, false, 0},
        TurnedCase{"TiledWithCutTiles", 27, {-0.2f, 0.4f}, {3.9f, 2.3f}, Alpha::Blobs, 50, 30,
                   Color{0.8f, 0.9f, 1, 0.9f}, false, false, true, 0},
        TurnedCase{"Highlighted", 52, {0.5f, -1.5f}, {1.9f, 1.3f}, Alpha::Blobs, 80, 60, Color::White(), false, false,
                   false, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

// A turned picture drawn inside a clip (a UI mask) stays inside it and keeps the clip for what
// follows; a picture with nothing but wholly see-through pixels draws nothing.
TEST_F(TurnedPictureTest, BandsKeepTheClipAndSkipAWhollySeeThroughPicture) {
    NewScene();
    AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
    AddSprite(WritePicture("under", Alpha::Opaque, 37, 23), {0, 0}, {6, 11}, 0);
    const Texture* blobs = renderer->Textures().Get(WritePicture("blobs", Alpha::Blobs, 90, 70));
    ASSERT_NE(blobs, nullptr);
    ASSERT_NE(renderer->Textures().Covered(blobs->sdl), nullptr);
    std::filesystem::create_directories(dir.Path() + "/art");
    SDL_Surface* clear = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(clear, nullptr, SDL_MapRGBA(clear->format, 200, 100, 50, 0));
    ASSERT_EQ(IMG_SavePNG(clear, (dir.Path() + "/art/clear.png").c_str()), 0);
    SDL_FreeSurface(clear);
    const Texture* nothing = renderer->Textures().Get("art/clear.png");
    ASSERT_NE(nothing, nullptr);

    auto draw = [&](bool plain, bool onScreen) {
        Connection pass = Renderer::AddOverlay([&](RenderContext& ctx) {
            const int clip[4] = {150, 300, 180, 210};
            ctx.SetClip(clip);
            ctx.DrawTexture(blobs->sdl, nullptr, {120, 320, 260, 190}, 33, {130, 95}, false, false, {255, 255, 255, 255});
            ctx.DrawTexture(nothing->sdl, nullptr, {200, 350, 100, 80}, 20, {50, 40}, false, false, {255, 255, 255, 255});
            ctx.FillRect({140, 290, 400, 400}, {250, 250, 250, 90});  // still inside the clip
            ctx.SetClip(nullptr);
        });
        return Draw(plain, onScreen);
    };
    auto whole = draw(true, false);
    auto banded = draw(false, false);
    EXPECT_EQ(Differing(whole, banded), 0);
    EXPECT_EQ(Differing(draw(true, true), whole), 0);
    const uint64_t direct = RenderContext::DirectTurnsDrawn();
    EXPECT_EQ(Differing(draw(false, true), whole), 0);
    EXPECT_EQ(RenderContext::DirectTurnsDrawn(), direct + 2);
    // Outside the clip nothing was drawn over the picture below.
    auto plain = Draw(false, false);
    int outside = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const bool in = x >= 150 && x < 330 && y >= 300 && y < 510;
            if (!in && plain[static_cast<size_t>(y * Width + x)] != banded[static_cast<size_t>(y * Width + x)]) ++outside;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(Differing(plain, banded), 20000);
}

}  // namespace
