// The software renderer keeps a picture drawn at the same size frame after frame stretched to
// that size and copies it 1:1; the copy must give exactly the pixels stretching it gave, wherever
// it sits (partly off the frame too), tinted, faded or tiled. Opaque pictures are copied without
// blending.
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
#include "engine/render/DrawRecording.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TextureCache.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

class ScaledPictureTest : public TestSupport::RenderFixture {
protected:
    void TearDown() override {
        TextureCache::SetScaledCopies(true);
        TextureCache::SetCoveredParts(true);
        RenderContext::SetOnePassFills(true);
        RenderFixture::TearDown();
    }
    // Every pixel different, with see-through steps unless `opaque`: a stretch that went wrong
    // anywhere shows.
    std::string WritePattern(const std::string& name, bool opaque, int w = 37, int h = 23) {
        return WritePatternPicture(name, w, h, [opaque](int x, int y) {
            return opaque ? uint8_t{255} : static_cast<uint8_t>((x * 13 + y * 29) % 256);
        });
    }
};

struct ScaledCase {
    const char* name;
    Vec2 at, size;  // world units; 96 px a unit, the view 5.6 x 10 units
    Color tint;
    bool tiled, opaque;
};

class ScaledPictureCases : public ScaledPictureTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledPictureCases, TheKeptStretchGivesThePixelsOfStretchingEachFrame) {
    const ScaledCase& c = GetParam();
    NewScene();
    AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
    AddSprite(WriteSplitPicture("under", {200, 40, 40, 255}, {40, 40, 200, 255}), {0, 0}, {6, 11});
    SpriteRenderer* s = AddSprite(WritePattern("pattern", c.opaque), c.at, c.size);
    s->sortingOrder = 1;
    s->color = c.tint;
    if (c.tiled) {
        s->drawMode = SpriteDrawMode::Tiled;
        s->pixelsPerUnit = 10;  // tiles of 3.7 x 2.3 units, the last ones cut short
    }

    TextureCache::SetScaledCopies(false);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(renderer->Textures().ScaledCount(), 0u);
    auto stretched = Frame();

    TextureCache::SetScaledCopies(true);
    DrawFrame();
    DrawFrame();
    EXPECT_GE(renderer->Textures().ScaledCount(), 1u);
    auto copied = Frame();
    EXPECT_EQ(Differing(stretched, copied), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledPictureCases,
    ::testing::Values(ScaledCase{"Enlarged", {0.3f, -0.7f}, {2.9f, 1.7f}, Color::White(), false, false},
                      ScaledCase{"ShrunkAndTinted", {-1, 2}, {0.23f, 0.19f}, Color{0.9f, 0.6f, 0.8f, 1}, false, false},
                      ScaledCase{"Faded", {1, 1}, {3.1f, 2.2f}, Color{1, 1, 1, 0.45f}, false, false},
                      // Larger than the view on every side, like a sky behind the camera.
                      ScaledCase{"OverTheEdges", {0.1f, 0.2f}, {5.83f, 10.31f}, Color::White(), false, true},
                      ScaledCase{"PartlyOffTheFrame", {2.7f, -4.6f}, {2.5f, 1.5f}, Color{1, 0.9f, 0.7f, 1}, false,
                                 false},
                      ScaledCase{"TiledWithCutTiles", {-0.2f, 0.4f}, {9.3f, 5.1f}, Color{0.8f, 0.9f, 1, 1}, true,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledPictureTest, OnlySizesThatStayAreKeptAndUnusedOnesAreLetGo) {
    NewScene();
    AddCamera();
    SpriteRenderer* s = AddSprite(WritePattern("pattern", false), {0, 0}, {1, 1});
    TextureCache& textures = renderer->Textures();
    DrawFrame();  // prepared before its first frame: kept at once
    EXPECT_EQ(textures.ScaledCount(), 1u);
    // Growing every frame (a tween): no new size is kept.
    for (int i = 1; i <= 5; ++i) {
        s->size = {1 + 0.1f * static_cast<float>(i), 1};
        DrawFrame();
    }
    EXPECT_EQ(textures.ScaledCount(), 1u);
    // Resting at a size: kept from its second frame.
    DrawFrame();
    EXPECT_EQ(textures.ScaledCount(), 2u);
    DrawRecording recording;
    renderer->SetRecording(&recording);
    DrawFrame();
    renderer->SetRecording(nullptr);
    ASSERT_EQ(recording.ops.size(), 2u);  // the clear and the copy
    int w = 0, h = 0;
    SDL_QueryTexture(recording.ops[1].texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 144);  // 1.5 units at 96 px, copied 1:1 without a source rectangle
    EXPECT_EQ(h, 96);
    EXPECT_FALSE(recording.ops[1].hasSrc);
    // Hidden: its copies go after a while.
    s->SetEnabled(false);
    for (int i = 0; i < 70; ++i) DrawFrame();
    EXPECT_EQ(textures.ScaledCount(), 0u);
}

TEST_F(ScaledPictureTest, OpaquePicturesAreCopiedWithoutBlendingUnlessFaded) {
    NewScene();
    AddCamera(5, {}, Color{0, 1, 0, 1});
    SpriteRenderer* s = AddSprite(WriteSplitPicture("solid", {200, 10, 10, 255}, {10, 10, 200, 255}), {0, 0}, {2, 2});
    AddSprite(WriteSplitPicture("glass", {200, 10, 10, 128}, {10, 10, 200, 128}), {0, 2}, {1, 1});
    DrawRecording recording;
    auto blends = [&] {
        renderer->SetRecording(&recording);
        DrawFrame();
        renderer->SetRecording(nullptr);
        std::vector<SDL_BlendMode> modes;
        for (const auto& op : recording.ops)
            if (op.kind == DrawRecording::Kind::Copy) modes.push_back(op.blend);
        return modes;
    };
    EXPECT_EQ(blends(), (std::vector<SDL_BlendMode>{SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}));
    EXPECT_EQ(Pixel(220, 480), (Rgba8{200, 10, 10, 255}));
    EXPECT_EQ(Pixel(320, 480), (Rgba8{10, 10, 200, 255}));
    s->color = {1, 1, 1, 0.5f};
    EXPECT_EQ(blends(), (std::vector<SDL_BlendMode>{SDL_BLENDMODE_BLEND, SDL_BLENDMODE_BLEND}));
    Rgba8 faded = Pixel(220, 480);
    EXPECT_NEAR(faded.r, 100, 2);
    EXPECT_NEAR(faded.g, 132, 2);
}

// A see-through fill (water) is blended in one pass instead of triangle by triangle: the same
// pixels, over a picture, partly off the frame and inside a kept shape piece alike.
TEST_F(ScaledPictureTest, SeeThroughFillsBlendedInOnePassGiveThePixelsOfBlendingEachTriangle) {
    NewScene();
    AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
    AddSprite(WritePattern("pattern", true), {0, 0}, {6, 11});
    DrawFrame();
    auto dry = Frame();
    auto addWater = [](std::vector<Vec2> points, Color fill) {
        GameObject* go = Scenes().GetActiveScene()->CreateObject("Water");
        auto* r = go->AddComponent<SpriteShapeRenderer>();
        for (Vec2 p : points) r->spline.InsertPointAt(r->spline.GetPointCount(), p);
        r->fillColor = fill;
        r->edgeWidth = 0;
        r->sortingOrder = 1;
        return r;
    };
    // A wavy top of many points, running off the right and bottom of the view.
    std::vector<Vec2> wave{{3.5f, -6}, {-1.9f, -6}};
    for (int i = 0; i <= 60; ++i)
        wave.push_back({-1.9f + 0.09f * static_cast<float>(i), -3.1f + 0.15f * std::sin(0.7f * static_cast<float>(i))});
    addWater(wave, {0.2f, 0.4f, 0.9f, 0.6f});
    addWater({{-2.2f, 1}, {0.4f, 2.9f}, {1.3f, 0.2f}, {0.1f, 1.1f}}, {1, 0.8f, 0.1f, 0.35f});  // concave
    RenderContext::SetOnePassFills(false);
    DrawFrame();
    auto each = Frame();
    RenderContext::SetOnePassFills(true);
    DrawFrame();
    auto once = Frame();
    EXPECT_EQ(Differing(each, once), 0);
    EXPECT_GT(Differing(dry, once), 40000);  // the water is there
}

// A picture mostly see-through (a cloud band) is blended only where it is not wholly see-through:
// the same pixels drawn 1:1, stretched, tiled, tinted, faded and partly off the frame (left and
// top too, where the corner is cut to whole pixels toward zero).
TEST_F(ScaledPictureTest, BlendingOnlyTheCoveredPartsGivesThePixelsOfBlendingTheWholePicture) {
    std::filesystem::create_directories(dir.Path() + "/art");
    const int w = 200, h = 120;
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Two soft blobs and a thin streak; colour everywhere, alpha only in them.
            float a1 = 1 - std::hypot(static_cast<float>(x - 50), static_cast<float>(y - 40) * 1.5f) / 30;
            float a2 = 1 - std::hypot(static_cast<float>(x - 150), static_cast<float>(y - 85)) / 25;
            float a = std::max({a1, a2, (y == 100 && x > 20 && x < 120) ? 0.5f : 0.0f, 0.0f});
            Uint32 p = SDL_MapRGBA(pic->format, static_cast<Uint8>(x), static_cast<Uint8>(y * 2), 90,
                                   static_cast<Uint8>(std::lround(std::min(a, 1.0f) * 255)));
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic->pixels) + y * pic->pitch)[x] = p;
        }
    ASSERT_EQ(IMG_SavePNG(pic, (dir.Path() + "/art/cloud.png").c_str()), 0);
    SDL_FreeSurface(pic);
    Assets::AddRoot(dir.Path());
    const Vec2 exact{w / 96.0f, h / 96.0f};
    struct Case {
        const char* name;
        Vec2 at, size;
        Color tint;
        bool tiled;
    };
    const Case cases[] = {
        {"1:1 tinted", {0.31f, -0.77f}, exact, Color{0.9f, 0.7f, 0.8f, 1}, false},
        {"1:1 faded", {-1.13f, 2.05f}, exact, Color{1, 1, 1, 0.6f}, false},
        {"1:1 off the left and top", {-2.6f, 4.7f}, exact, Color{0.8f, 0.9f, 1, 1}, false},
        {"1:1 off the right and bottom", {2.5f, -4.6f}, exact, Color::White(), false},
        {"stretched", {0.2f, 1.1f}, {3.3f, 1.9f}, Color{0.7f, 0.8f, 0.9f, 1}, false},
        {"tiled with cut tiles", {-0.1f, -1.3f}, {5.3f, 2.2f}, Color{0.8f, 0.9f, 1, 0.9f}, true},
    };
    for (const Case& c : cases) {
        NewScene();
        AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
        AddSprite(WritePattern("under", true), {0, 0}, {6, 11});
        SpriteRenderer* s = AddSprite("art/cloud.png", c.at, c.size);
        s->sortingOrder = 1;
        s->color = c.tint;
        if (c.tiled) {
            s->drawMode = SpriteDrawMode::Tiled;
            s->pixelsPerUnit = 96;
        }
        TextureCache::SetCoveredParts(false);
        DrawFrame();
        DrawFrame();
        auto whole = Frame();
        TextureCache::SetCoveredParts(true);
        DrawFrame();
        DrawFrame();
        auto parts = Frame();
        EXPECT_EQ(Differing(whole, parts), 0) << c.name;
        EXPECT_NE(renderer->Textures().Covered(renderer->Textures().Get("art/cloud.png")->sdl), nullptr) << c.name;
    }
}

// A software window draws its frames straight into the window's surface (no alpha channel)
// instead of the frame texture: every kind of draw must come out in the same colours.
TEST_F(ScaledPictureTest, FramesDrawnIntoTheWindowHaveTheColoursOfTheFrameTexture) {
    NewScene();
    AddCamera(5, {}, Color{0.3f, 0.5f, 0.2f, 1});
    AddSprite(WritePattern("under", true), {0, 0}, {6, 11});
    const std::string stepped = WritePattern("stepped", false);
    struct Placed {
        Vec2 at, size;
        Color tint;
        float degrees;
        bool tiled;
    };
    const Placed placed[] = {
        {{0.3f, -0.7f}, {2.9f, 1.7f}, Color::White(), 0, false},             // stretched, blended
        {{-1, 2}, {0.37f, 0.23f}, Color{0.9f, 0.6f, 0.8f, 1}, 0, false},     // 1:1, tinted
        {{1, 1}, {3.1f, 2.2f}, Color{1, 1, 1, 0.45f}, 0, false},             // faded
        {{-0.8f, -2.9f}, {2.1f, 1.3f}, Color{0.8f, 0.9f, 1, 0.8f}, 37, false},  // turned
        {{0.2f, 3.6f}, {4.3f, 1.1f}, Color{0.8f, 0.9f, 1, 1}, 0, true},      // tiled
    };
    int order = 1;
    for (const Placed& p : placed) {
        SpriteRenderer* s = AddSprite(stepped, p.at, p.size);
        s->sortingOrder = order++;
        s->color = p.tint;
        s->transform().SetRotation(p.degrees);
        if (p.tiled) {
            s->drawMode = SpriteDrawMode::Tiled;
            s->pixelsPerUnit = 10;
        }
    }
    GameObject* water = Scenes().GetActiveScene()->CreateObject("Water");
    auto* fill = water->AddComponent<SpriteShapeRenderer>();
    for (Vec2 p : {Vec2{-2.2f, -4}, Vec2{2.4f, -4.5f}, Vec2{2.1f, -1.6f}, Vec2{0.3f, -2.2f}, Vec2{-2, -1.2f}})
        fill->spline.InsertPointAt(fill->spline.GetPointCount(), p);
    fill->fillColor = {0.2f, 0.4f, 0.9f, 0.6f};
    fill->edgeWidth = 0;
    fill->sortingOrder = order++;
    Connection veil = Renderer::AddOverlay([](RenderContext& ctx) {
        ctx.FillRect({40, 600, 300, 200}, {250, 240, 230, 100});
        ctx.FillRect({300, 100, 120, 90}, {20, 30, 40, 255});
    });

    ASSERT_FALSE(renderer->DrawsToScreen());  // headless: the frame texture
    DrawFrame();
    DrawFrame();
    auto viaTexture = Frame();
    renderer->SetDrawsToScreen(true);
    DrawFrame();
    std::vector<uint32_t> onScreen(static_cast<size_t>(Width * Height));
    ASSERT_EQ(SDL_RenderReadPixels(renderer->Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, onScreen.data(), Width * 4), 0)
        << SDL_GetError();
    for (uint32_t& p : onScreen) p |= 0xff000000u;  // the window's surface has no alpha
    EXPECT_EQ(Differing(viaTexture, onScreen), 0);
    // A read still draws the frame into the texture and gives the same picture.
    EXPECT_EQ(Differing(viaTexture, Frame()), 0);
    renderer->SetDrawsToScreen(false);
}

}  // namespace
