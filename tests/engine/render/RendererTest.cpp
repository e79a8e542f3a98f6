/*
 * Builds small scenes, draws them, and compares pixels read back from the frame with colours and
 * positions worked out by hand. A test usually opens a scene, adds a camera and sprites to it,
 * draws, probes a few pixels, then changes one field and draws again. The window, the renderer and
 * a scratch folder come from the fixture, while scenes, overlays, input and the console sink are
 * reached through static calls. With the default camera one world unit is 96 px and the world
 * origin is pixel (270, 480), which is where most probe coordinates come from. The last tests step
 * the game instead, to cover on-demand drawing, screenshots and the F12 key.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"
#include "engine/platform/Script.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "support/RenderFixture.h"

using namespace Engine;

namespace {

// Both colours are fully opaque, so a sprite's pixel reads back as exactly this value whatever
// lies beneath it.
constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

class RendererTest : public TestSupport::RenderFixture {
protected:
    // Needs an active scene, so NewScene must come first. The default size of 2 x 2 units covers
    // 192 x 192 px around the position, wide enough for a probe at the centre to stay clear of the
    // edges.
    SpriteRenderer* AddSprite(const std::string& name, const std::string& sprite, Vec2 at, Vec2 size = {2, 2}) {
        GameObject* go = Scenes().GetActiveScene()->CreateObject(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->size = size;
        return r;
    }
};

TEST_F(RendererTest, ClearsToTheMainCameraBackground) {
    NewScene();
    AddCamera(5, {}, {0.2f, 0.4f, 0.6f, 1});
    DrawFrame();
    // Each channel is the camera's fraction of 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    // The far corner is probed as well, to show that the clear reaches the whole frame.
    EXPECT_EQ(Pixel(10, 10), (Rgba8{51, 102, 153, 255}));
    EXPECT_EQ(Pixel(Width - 1, Height - 1), (Rgba8{51, 102, 153, 255}));
}

TEST_F(RendererTest, WithoutACameraOnlyOverlaysDraw) {
    NewScene();
    auto overlay = Renderer::AddOverlay([](RenderContext& ctx) { ctx.FillRect({0, 0, 20, 20}, {0, 255, 0, 255}); });
    DrawFrame();
    EXPECT_EQ(Pixel(5, 5), (Rgba8{0, 255, 0, 255}));
    // Outside the overlay's 20 x 20 square the frame is opaque black, since no camera supplies a
    // background.
    EXPECT_EQ(Pixel(100, 100), (Rgba8{0, 0, 0, 255}));
}

// One pair of overlapping sprites. An empty object leaves that sprite's sorting fields at their
// defaults.
struct SortCase {
    const char* name;
    Json first;   // fields of the red sprite (created first)
    Json second;  // fields of the blue sprite
    bool redOnTop;
};

class SortingTest : public RendererTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingTest, TheLaterInSortingOrderCoversTheOverlap) {
    NewScene();
    AddCamera();
    std::string r = WriteSolidPicture("red", red), b = WriteSolidPicture("blue", blue);
    // Red spans x 126..318 and blue 222..414, so they share 222..318. Probes at 140 and 400 each
    // hit one sprite alone, which proves that both were drawn whichever wins in the middle.
    SpriteRenderer* first = AddSprite("Red", r, {-0.5f, 0});
    SpriteRenderer* second = AddSprite("Blue", b, {0.5f, 0});
    // The parameters are const, so the visitors work on local copies, which must live as long as
    // the visitors do.
    Json a = GetParam().first, c = GetParam().second;
    FieldVisitor va(FieldVisitor::Mode::Read, a), vc(FieldVisitor::Mode::Read, c);
    first->Fields(va);
    second->Fields(vc);
    DrawFrame();
    // The overlap is the middle of the screen; each sprite alone shows at its far side.
    EXPECT_EQ(Pixel(270, 480), GetParam().redOnTop ? red : blue);
    EXPECT_EQ(Pixel(270 - 130, 480), red);
    EXPECT_EQ(Pixel(270 + 130, 480), blue);
}

// The layer is compared before the order: Foreground with the default order beats order 50 in the
// default layer, and layer number 1 beats Default with order 9. On a full tie the sprite created
// later, blue, ends up on top.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortingTest,
    ::testing::Values(
        SortCase{"HigherOrderWins", {{"sortingOrder", 1}}, {{"sortingOrder", 0}}, true},
        SortCase{"SwappedOrders", {{"sortingOrder", 0}}, {{"sortingOrder", 1}}, false},
        SortCase{"SameOrderLaterCreatedWins", Json::object(), Json::object(), false},
        SortCase{"LayerBeatsOrder", {{"sortingLayer", "Foreground"}}, {{"sortingOrder", 50}}, true},
        SortCase{"LayerByNumber", {{"sortingLayer", 1}}, {{"sortingLayer", "Default"}, {"sortingOrder", 9}}, true},
        SortCase{"LowerLayerLoses", {{"sortingLayer", "Background"}}, Json::object(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, DisabledAndInactiveRenderersDrawNothing) {
    NewScene();
    AddCamera();
    std::string r = WriteSolidPicture("red", red);
    SpriteRenderer* s = AddSprite("Red", r, {0, 0});
    s->SetEnabled(false);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 0, 255}));
    // The renderer is enabled again before its object is deactivated, so the next black pixel can
    // only come from the inactive object.
    s->SetEnabled(true);
    s->gameObject().SetActive(false);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 0, 255}));
    s->gameObject().SetActive(true);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), red);
}

TEST_F(RendererTest, PicturesOfNewRenderersAreLoadedBeforeTheyAreShownAndOnlyOnce) {
    NewScene();
    AddCamera();
    std::string r = WriteSolidPicture("red", red);
    std::string b = WriteSolidPicture("blue", blue);
    SpriteRenderer* hidden = AddSprite("Later", r, {0, 0});
    hidden->gameObject().SetActive(false);  // a panel that shows up later in the level
    DrawFrame();
    EXPECT_EQ(renderer->Textures().Count(), 1u);  // loaded though not drawn
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 0, 255}));
    DrawFrame();
    EXPECT_EQ(renderer->Textures().Count(), 1u);
    // A renderer added after the first frames has its picture loaded too, even while disabled. It
    // sits away from the centre, so it cannot affect the probes there.
    AddSprite("Blue", b, {2, 2})->SetEnabled(false);
    DrawFrame();
    EXPECT_EQ(renderer->Textures().Count(), 2u);
    hidden->gameObject().SetActive(true);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), red);
}

TEST_F(RendererTest, CullingMaskSkipsLayers) {
    NewScene();
    Camera* cam = AddCamera();
    SpriteRenderer* s = AddSprite("Red", WriteSolidPicture("red", red), {0, 0});
    s->gameObject().SetLayer(5);
    // Bit n of the mask stands for layer n. This value clears only bit 5, the sprite's layer; -1
    // further down has every bit set and lets it through again.
    cam->cullingMask = ~(1 << 5);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 0, 255}));
    cam->cullingMask = -1;
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), red);
}

TEST_F(RendererTest, SpritesSitAtTheirPivotWithTheirSize) {
    NewScene();
    AddCamera();  // 96 px per unit, origin at (270, 480)
    SpriteRenderer* s = AddSprite("Red", WriteSolidPicture("red", red), {0, 0}, {1, 1});
    s->pivot = {0, 0};  // bottom left at the origin: covers x 270..366, y 384..480
    DrawFrame();
    // World y points up and screen y down, so the sprite grows right and upwards from (270, 480).
    // Two probes sit near opposite corners, and the black ones lie just left of, below and right
    // of it.
    EXPECT_EQ(Pixel(275, 475), red);
    EXPECT_EQ(Pixel(360, 390), red);
    EXPECT_EQ(Pixel(265, 475), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(275, 490), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(372, 430), (Rgba8{0, 0, 0, 255}));
    // Without a size the picture's pixels count at pixelsPerUnit: 32 px at 16 per unit is 2 units.
    s->size = {};
    s->pixelsPerUnit = 16;
    DrawFrame();
    // Two units are 192 px, so the sprite now covers x 270..462 and y 288..480. This probe is just
    // inside the top right corner and the next one just outside it.
    EXPECT_EQ(Pixel(455, 300), red);
    EXPECT_EQ(Pixel(470, 280), (Rgba8{0, 0, 0, 255}));
}

struct TurnCase {
    const char* name;
    // Counter-clockwise as seen on screen.
    float degrees;
    bool flipX;
    Vec2 redAt;  // screen offset from the centre where the left (red) half lands
};

class TurnTest : public RendererTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TurnsCounterClockwiseAboutThePivot) {
    NewScene();
    AddCamera();
    SpriteRenderer* s = AddSprite("Split", WriteSplitPicture("split", red, blue), {0, 0}, {2, 1});
    s->flipX = GetParam().flipX;
    s->transform().SetRotation(GetParam().degrees);
    DrawFrame();
    Vec2 r = GetParam().redAt;
    EXPECT_EQ(Pixel(270 + int(r.x), 480 + int(r.y)), red);
    // Blue fills the other half, so it must appear at the same offset mirrored through the pivot.
    EXPECT_EQ(Pixel(270 - int(r.x), 480 - int(r.y)), blue);
}

// The sprite is 192 px wide, so the centre of each half is 48 px from the pivot. A quarter turn
// takes the left half straight down, which is +48 as screen y grows downwards; at 45 degrees both
// parts are 48 x 0.707, about 34. The flip applies before the turn: flipped red starts on the
// right, and a quarter turn carries it up to -48.
INSTANTIATE_TEST_SUITE_P(
    Angles, TurnTest,
    ::testing::Values(TurnCase{"Upright", 0, false, {-48, 0}}, TurnCase{"Quarter", 90, false, {0, 48}},
                      TurnCase{"Half", 180, false, {48, 0}}, TurnCase{"ThreeQuarters", 270, false, {0, -48}},
                      TurnCase{"Diagonal", 45, false, {-34, 34}}, TurnCase{"Flipped", 0, true, {48, 0}},
                      TurnCase{"FlippedQuarter", 90, true, {0, -48}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, TiledSpritesRepeatFromTheirPivotAndCutTheLastTile) {
    NewScene();
    AddCamera();
    SpriteRenderer* s = AddSprite("Tiles", WriteSplitPicture("split", red, blue), {0, 0}, {2, 1});
    s->drawMode = SpriteDrawMode::Tiled;
    s->pixelsPerUnit = 32;  // one-unit tiles
    s->pivot = {0.5f, 1};   // hangs below its position
    DrawFrame();
    // With the pivot at the top edge the sprite covers y 480..576, and this row is its middle.
    const int y = 480 + 48;
    // Each tile is 96 px wide, 48 px red then 48 px blue. Two tiles fill -96..96 around the pivot,
    // and the four probes are the centres of the half tiles.
    EXPECT_EQ(Pixel(270 - 72, y), red);
    EXPECT_EQ(Pixel(270 - 24, y), blue);
    EXPECT_EQ(Pixel(270 + 24, y), red);
    EXPECT_EQ(Pixel(270 + 72, y), blue);
    EXPECT_EQ(Pixel(270, 480 - 10), (Rgba8{0, 0, 0, 255}));  // nothing above the pivot
    s->size = {1.5f, 1};  // spans -0.75..0.75: a whole tile, then the left half of one
    DrawFrame();
    // The width is now 144 px, from -72 to 72, and tiling starts at the left edge: red to -24,
    // blue to 24, then red to 72, where the second tile is cut. The probe at +80 is past the end.
    EXPECT_EQ(Pixel(270 - 48, y), red);
    EXPECT_EQ(Pixel(270, y), blue);
    EXPECT_EQ(Pixel(270 + 48, y), red);
    EXPECT_EQ(Pixel(270 + 80, y), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RendererTest, HighlightBrightensTowardsWhite) {
    NewScene();
    AddCamera();
    SpriteRenderer* s = AddSprite("Blue", WriteSolidPicture("darkblue", {0, 0, 100, 255}), {0, 0});
    s->highlight = 1;
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{255, 255, 255, 255}));
    s->highlight = 0.5f;
    DrawFrame();
    Rgba8 half = Pixel(270, 480);
    // Each channel moves halfway to 255: red goes from 0 to 127.5 and blue from 100 to 177.5. The
    // tolerance allows for rounding in the blend.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 178, 2);
    // Returning to zero must give the exact original colour, so a highlight may not leave a trace
    // in the loaded picture.
    s->highlight = 0;
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 0, 100, 255}));
}

TEST_F(RendererTest, TintMultipliesThePicture) {
    NewScene();
    AddCamera();
    SpriteRenderer* s = AddSprite("White", WriteSolidPicture("white", {255, 255, 255, 255}), {0, 0});
    s->color = {1, 0.5f, 0, 1};
    DrawFrame();
    Rgba8 p = Pixel(270, 480);
    EXPECT_EQ(p.r, 255);
    // Half of 255 is 127.5, so either rounding is accepted; factors of 1 and 0 are exact.
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);
}

TEST_F(RendererTest, AMissingPictureIsLoggedOnceAndDrawsNothing) {
    NewScene();
    AddCamera(5, {}, {0, 0.5f, 0, 1});
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be reset before the test
    // returns.
    Console::SetSink([&](ConsoleLevel, const std::string& line) { lines.push_back(line); });
    AddSprite("Ghost", "art/no_such_picture.png", {0, 0});
    AddSprite("Ghost2", "art/no_such_picture.png", {1, 0});
    // Two sprites over three frames give six chances to report the same path, yet one line is
    // expected.
    for (int i = 0; i < 3; ++i) DrawFrame();
    Console::SetSink(nullptr);
    int mentions = 0;
    for (auto& l : lines)
        if (l.find("art/no_such_picture.png") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
    // The ghost sprite would cover this pixel, so the camera's green, 0.5 x 255 rounded to 128,
    // shows that nothing stands in for the picture.
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 128, 0, 255}));
    EXPECT_EQ(renderer->FramesDrawn(), 3u);
}

TEST_F(RendererTest, OverlaysDrawOverTheWorldInOrderWhileConnected) {
    NewScene();
    AddCamera();
    AddSprite("Red", WriteSolidPicture("red", red), {0, 0});
    std::vector<int> calls;
    // Registered first but with order 10, so it must still run after the overlay below, which uses
    // the default order. Both fill the same square, and the colour left there tells which ran
    // last.
    auto late = Renderer::AddOverlay(
        [&](RenderContext& ctx) {
            calls.push_back(2);
            ctx.FillRect({260, 470, 20, 20}, {0, 255, 0, 255});
        },
        10);
    auto early = Renderer::AddOverlay([&](RenderContext& ctx) {
        calls.push_back(1);
        // Overlays belong to no camera, so their coordinates are frame pixels, not world units.
        EXPECT_EQ(ctx.camera(), nullptr);
        ctx.FillRect({260, 470, 20, 20}, {0, 0, 255, 255});
    });
    DrawFrame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 255, 0, 255}));
    late.Disconnect();
    early.Disconnect();
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), red);
    // Still two calls after the second frame: a disconnected overlay is not run again.
    EXPECT_EQ(calls.size(), 2u);
}

/// Distinct colours in a decoded picture.
size_t DistinctColours(SDL_Surface* s) {
    // Converting first makes every pixel one 32-bit value whatever format the file decoded to.
    // Only this copy is freed here; the surface passed in stays with the caller.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    std::set<Uint32> seen;
    for (int y = 0; y < argb->h; ++y) {
        // Pitch is the row length in bytes and may include padding, so the row offset is added to
        // a byte pointer before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) seen.insert(row[x]);
    }
    SDL_FreeSurface(argb);
    return seen.size();
}

TEST_F(RendererTest, ScriptScreenshotWritesTheLastFrame) {
    renderer->SetDrawOnDemand(true);  // as in a headless run
    ASSERT_TRUE(Scenes().LoadScene("RenderTest"));
    StepFrames(30);
    std::string file = dir.File("shots/frame.png");
    ASSERT_TRUE(ScriptPlayer::TakeScreenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, Width);
    EXPECT_EQ(png->h, Height);
    EXPECT_GT(DistinctColours(png), 500u);  // art, not a flat debug fill
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, OnDemandDrawsOnlyTheFramesThatAreRead) {
    renderer->SetDrawOnDemand(true);
    NewScene();
    AddCamera(5, {}, {0, 0, 1, 1});
    SpriteRenderer* s = AddSprite("Red", WriteSolidPicture("red", red), {0, 0});
    StepFrames(20);
    // Twenty steps have run but nothing has read a pixel, so no frame has been drawn.
    EXPECT_EQ(renderer->FramesDrawn(), 0u);
    EXPECT_EQ(Pixel(270, 480), red);  // reading draws the last frame
    EXPECT_EQ(Pixel(5, 5), blue);
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
    ASSERT_TRUE(ScriptPlayer::TakeScreenshot(dir.File("same.png")));
    EXPECT_EQ(renderer->FramesDrawn(), 1u);  // nothing new since
    s->gameObject().SetActive(false);
    // A step is needed after the change: it makes a new frame due, and the next read draws it,
    // bringing the count to two.
    StepFrames(1);
    EXPECT_EQ(Pixel(270, 480), blue);
    EXPECT_EQ(renderer->FramesDrawn(), 2u);
}

TEST_F(RendererTest, ScreenshotsFailWithoutARenderer) {
    Renderer::Destroy();
    // The fixture's pointer would dangle after Destroy, so it is cleared here and set to a new
    // renderer at the end of the test.
    renderer = nullptr;
    std::vector<std::string> lines;
    Console::SetSink([&](ConsoleLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(ScriptPlayer::TakeScreenshot(dir.File("none.png")));
    Console::SetSink(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.png")));
    renderer = Renderer::Create(*window, RenderBackend::Software);
}

TEST_F(RendererTest, F12SavesNumberedScreenshotsInTheDataFolder) {
    NewScene();
    AddCamera(5, {}, {1, 0, 0, 1});
    // Each round presses the key for one step and releases it for another, so the second round
    // counts as a new press. The check for a third file afterwards shows that one press saves one
    // picture.
    for (int shot = 1; shot <= 2; ++shot) {
        Input::NewFrame();
        Input::KeyDown("F12");
        StepFrames(1);
        Input::KeyUp("F12");
        Input::NewFrame();
        StepFrames(1);
        std::string file = dir.File("screenshot-" + std::to_string(shot) + ".png");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("screenshot-3.png")));
    SDL_Surface* png = IMG_Load(dir.File("screenshot-2.png").c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    // The value is laid out as alpha, red, green, blue, so this is opaque red at the top left
    // pixel.
    EXPECT_EQ(*static_cast<Uint32*>(argb->pixels), 0xffff0000u);  // the camera's red background
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, FollowsAWindowResize) {
    NewScene();
    AddCamera();
    AddSprite("Red", WriteSolidPicture("red", red), {0, 0}, {1, 1});
    SDL_SetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), 960, 540);
    // The resize reaches the engine as a window event, so events are pumped before the next frame
    // is drawn.
    window->PumpEvents();
    DrawFrame();
    EXPECT_EQ(renderer->OutputWidth(), 960);
    EXPECT_EQ(renderer->OutputHeight(), 540);
    // Landscape: 54 px per unit, the unit sprite centred.
    EXPECT_EQ(Pixel(480, 270), red);
    // The view stays 10 units tall, so 540 px give 54 px per unit and the sprite reaches 27 px
    // from the centre: 24 is inside, 30 outside.
    EXPECT_EQ(Pixel(480 + 24, 270 + 24), red);
    EXPECT_EQ(Pixel(480 + 30, 270), (Rgba8{0, 0, 0, 255}));
}

}  // namespace
