/*
 * Checks how images are drawn, first the geometry of the radial fill by itself and then real
 * frames read back pixel by pixel. The drawing tests place pictures on a canvas over a black
 * background, call DrawFrame and compare chosen pixels. The canvas centre is pixel (270, 480) and
 * two canvas units make one pixel, so a 400 unit picture covers 200 pixels. The sprites are
 * written to a temporary directory by the fixture, which then adds that directory as an asset
 * root.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "support/RenderFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// Shoelace formula over the closed outline, with the last point joined back to the first. The sign
// depends on the direction of the points, so it is dropped. For (100,100), (100,200), (200,200),
// (200,100) the sum is -20000 and the area 10000, a quarter of a 200 by 200 square.
float PolygonArea(const std::vector<Vec2>& fan) {
    float twice = 0;
    for (size_t i = 0; i < fan.size(); ++i) {
        Vec2 a = fan[i], b = fan[(i + 1) % fan.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

TEST(RadialFanTest, TheFanCoversTheShareOfTheRectangleTheAngleSweeps) {
    struct Case {
        Rect r;
        // The side where the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
        int origin;
        bool clockwise;
        float amount;
        float areaShare;
        // In these rectangles y grows upwards, so the top edge of the square is y 200.
        Vec2 last;  // where the sweep ends
    };
    const Rect square{0, 0, 200, 200}, wide{100, 50, 400, 200};
    // Area share and amount are equal only for suitable angles: multiples of an eighth on the
    // square, of a quarter on the wide rectangle. For other amounts the area must be worked out; a
    // tenth of a turn from the top of the square covers 0.5 * 100 * 100 * tan 36 degrees, about
    // 0.091 of it.
    const Case cases[] = {
        {square, 2, true, 0.125f, 0.125f, {200, 200}},  // from the top, clockwise: to the top-right corner
        {square, 2, true, 0.25f, 0.25f, {200, 100}},
        {square, 2, false, 0.25f, 0.25f, {0, 100}},
        {square, 0, true, 0.5f, 0.5f, {100, 200}},    // from the bottom round the left to the top
        {square, 1, true, 0.625f, 0.625f, {0, 200}},  // from the right, clockwise past the bottom
        {square, 3, false, 1, 1, {0, 100}},
        {wide, 2, true, 0.25f, 0.25f, {500, 150}},  // wide: a quarter turn is still a quarter
        {wide, 0, false, 0.5f, 0.5f, {300, 250}},
    };
    for (const auto& c : cases) {
        auto fan = Image::RadialFan(c.r, c.origin, c.clockwise, c.amount);
        // Stops here on a shorter fan, because front and back below need points to exist.
        ASSERT_GE(fan.size(), 3u);
        EXPECT_EQ(fan.front(), c.r.center());
        EXPECT_NEAR(PolygonArea(fan), c.areaShare * c.r.width * c.r.height, 0.5f) << c.origin << " " << c.amount;
        EXPECT_NEAR(fan.back().x, c.last.x, 1e-2f) << c.origin << " " << c.amount;
        EXPECT_NEAR(fan.back().y, c.last.y, 1e-2f) << c.origin << " " << c.amount;
    }
    // An amount of zero gives no points at all, not a fan without area.
    EXPECT_TRUE(Image::RadialFan(square, 0, true, 0).empty());
}

constexpr Rgba8 Black{0, 0, 0, 255};
constexpr Rgba8 Ember{232, 85, 59, 255};

class ImageDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        NewScene();
        // The black background is what the tests compare against wherever nothing should be drawn.
        AddCamera(5, {}, Color::Black());
        ui = std::make_unique<UIBuilder>(*Scenes().GetActiveScene());
    }
    void TearDown() override {
        ui.reset();
        RenderFixture::TearDown();
    }
    /// A white disc filling a transparent square picture.
    std::string WriteDisc(int size) {
        std::filesystem::create_directories(dir.Path() + "/art");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        // Distances are taken from pixel centres, hence the added 0.5, so the disc is symmetric.
        // At size 128 a corner pixel is 63.5 away on both axes, beyond the radius of 64, and
        // becomes transparent.
        float r = size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = x + 0.5f - r, dy = y + 0.5f - r;
                // The pitch is the length of a row in bytes; divided by 4 it counts 32-bit pixels
                // and includes any padding at the end of the row.
                auto* px = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4) + x;
                *px = SDL_MapRGBA(s->format, 255, 255, 255, dx * dx + dy * dy <= r * r ? 255 : 0);
            }
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(IMG_SavePNG(s, (dir.Path() + "/art/disc.png").c_str()), 0);
        SDL_FreeSurface(s);
        Assets::AddRoot(dir.Path());
        return "art/disc.png";
    }
    /// A picture with a red frame `frame` pixels wide around a blue middle.
    std::string WriteFramed(int size, int frame) {
        std::filesystem::create_directories(dir.Path() + "/art");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        // The frame is taken off on both sides: size 48 with frame 16 leaves a middle of 16 by 16
        // at (16, 16).
        SDL_Rect middle{frame, frame, size - 2 * frame, size - 2 * frame};
        SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        EXPECT_EQ(IMG_SavePNG(s, (dir.Path() + "/art/framed.png").c_str()), 0);
        SDL_FreeSurface(s);
        Assets::AddRoot(dir.Path());
        return "art/framed.png";
    }
    // Allows for rounding in blending and filtering. Alpha isn't compared.
    static bool Near(Rgba8 a, Rgba8 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    std::unique_ptr<UIBuilder> ui;
};

TEST_F(ImageDrawTest, ARadialFillDrawsAPartialDisc) {
    // The sprite is white, so the picture's colour shows through unchanged as Ember where the disc
    // is opaque.
    Image* ring = ui->Picture("Spinner", {0, 0}, {400, 400}, nullptr, {232 / 255.0f, 85 / 255.0f, 59 / 255.0f, 1});
    ring->sprite = WriteDisc(128);
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 2;  // top
    ring->fillAmount = 0.25f;
    ring->fillClockwise = true;
    DrawFrame();
    // The disc is 200 pixels across, centred at (270, 480).
    EXPECT_TRUE(Near(Pixel(270 + 40, 480 - 40), Ember));  // top right: filled
    EXPECT_EQ(Pixel(270 - 40, 480 - 40), Black);          // top left: not yet
    EXPECT_EQ(Pixel(270 + 40, 480 + 40), Black);          // bottom right: not yet
    EXPECT_EQ(Pixel(270 + 92, 480 - 92), Black);          // inside the square but off the disc

    ring->fillClockwise = false;
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(270 - 40, 480 - 40), Ember));
    EXPECT_EQ(Pixel(270 + 40, 480 - 40), Black);

    ring->fillClockwise = true;
    // Measured clockwise from the top, the four points below lie at about 135, 190, 261 and 315
    // degrees, so the first two are filled and the last two are not.
    ring->fillAmount = 0.6f;  // to 216 degrees: past the bottom, short of the left
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(270 + 40, 480 + 40), Ember));
    EXPECT_TRUE(Near(Pixel(270 - 10, 480 + 60), Ember));
    EXPECT_EQ(Pixel(270 - 60, 480 + 10), Black);
    EXPECT_EQ(Pixel(270 - 40, 480 - 40), Black);
}

TEST_F(ImageDrawTest, HorizontalAndVerticalFillsShowPartOfTheRectangle) {
    Image* bar = ui->Picture("Bar", {0, 0}, {400, 100}, nullptr, Color::White());
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    DrawFrame();  // 200 x 50 pixels from x 170
    // The filled half runs from x 170 to 270, so 265 and 275 lie just either side of its edge.
    EXPECT_EQ(Pixel(175, 480), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(265, 480), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(275, 480), Black);
    bar->fillOrigin = 1;  // from the right
    DrawFrame();
    EXPECT_EQ(Pixel(175, 480), Black);
    EXPECT_EQ(Pixel(365, 480), (Rgba8{255, 255, 255, 255}));
    // The same origin number means another side here: 0 is left for a horizontal fill and bottom
    // for a vertical one. The bar covers y 455 to 505, so its lower half starts at 480.
    bar->fillMethod = FillMethod::Vertical;
    bar->fillOrigin = 0;  // from the bottom
    DrawFrame();
    EXPECT_EQ(Pixel(270, 500), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(270, 462), Black);
}

TEST_F(ImageDrawTest, ASlicedImageKeepsItsBordersWhenStretched) {
    std::string framed = WriteFramed(48, 16);
    Image* panel = ui->Picture("Panel", {0, 0}, {600, 200});
    panel->sprite = framed;
    panel->type = ImageType::Sliced;
    panel->border = {16, 16, 16, 16};
    DrawFrame();  // 300 x 100 pixels from (120, 430); borders of 16 units are 8 pixels
    // The left border covers x 120 to 128, so 124 is on the red frame and 134 already in the blue
    // middle.
    EXPECT_TRUE(Near(Pixel(124, 480), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(134, 480), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(270, 434), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(270, 480), {0, 0, 255, 255}));
    panel->type = ImageType::Simple;  // stretched, the frame grows with the picture
    DrawFrame();
    // The frame is 16 of the sprite's 48 pixels, a third, so it now covers 100 of the 300 pixels
    // and reaches well past x 134.
    EXPECT_TRUE(Near(Pixel(134, 480), {255, 0, 0, 255}));
}

TEST_F(ImageDrawTest, ElementsDrawInHierarchyOrderWithGroupAlphaMultipliedIn) {
    Image* back = ui->Picture("Back", {0, 0}, {400, 400}, nullptr, {1, 0, 0, 1});
    ui->Picture("Child", {0, 0}, {100, 100}, &back->gameObject(), {0, 1, 0, 1});
    ui->Picture("Front", {150, 0}, {100, 600}, nullptr, {0, 0, 1, 1});
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), (Rgba8{0, 255, 0, 255}));  // the child over its parent
    EXPECT_EQ(Pixel(345, 480), (Rgba8{0, 0, 255, 255}));  // a later sibling over both
    EXPECT_EQ(Pixel(200, 480), (Rgba8{255, 0, 0, 255}));

    auto* outer = ui->root->AddComponent<CanvasGroup>();
    auto* inner = back->gameObject().AddComponent<CanvasGroup>();
    // Alphas multiply along the parents: Back gets 0.5 * 0.5 = 0.25, and 0.25 * 255 is about 64.
    // Front is only under the outer group.
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(200, 480), {64, 0, 0, 255}));   // a quarter of red over black
    // Front reaches higher than Back, so at y 350 only the black background is behind it and the
    // blend is easy to predict.
    EXPECT_TRUE(Near(Pixel(345, 350), {0, 0, 128, 255}));  // only the outer group's half
    // This cuts out the outer group, leaving Back with its own 0.5, about 128.
    inner->ignoreParentGroups = true;
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(200, 480), {128, 0, 0, 255}));
    outer->alpha = 0;
    DrawFrame();
    EXPECT_EQ(Pixel(345, 350), Black);
    EXPECT_TRUE(Near(Pixel(200, 480), {128, 0, 0, 255}));  // its own group still shows it
}

TEST_F(ImageDrawTest, AMaskClipsWhatIsBelowIt) {
    Image* view = ui->Picture("View", {0, 0}, {200, 200}, nullptr, {0, 0, 1, 1});
    view->gameObject().AddComponent<RectMask2D>();
    ui->Picture("Wide", {0, 0}, {800, 100}, &view->gameObject(), {1, 1, 1, 1});
    DrawFrame();
    EXPECT_EQ(Pixel(270 + 45, 480), (Rgba8{255, 255, 255, 255}));  // inside the mask
    // The mask ends 50 pixels from the centre, while the wide picture would reach 200.
    EXPECT_EQ(Pixel(270 + 60, 480), Black);                        // clipped away
    // The wide picture is only 50 pixels tall, so 40 above the centre the masked object's own
    // colour shows.
    EXPECT_EQ(Pixel(270, 480 - 40), (Rgba8{0, 0, 255, 255}));
}

TEST_F(ImageDrawTest, TheCanvasFollowsTheWindowSizeAndItsTransformScale) {
    Image* box = ui->Picture("Box", {0, 0}, {200, 200}, nullptr, {1, 1, 1, 1});
    // Scaling works about the centre, so the box grows to x 170 to 370, and the two points below
    // lie 5 pixels either side of its right edge.
    box->transform().SetLocalScale({2, 2, 1});
    DrawFrame();
    EXPECT_EQ(Pixel(270 + 95, 480), (Rgba8{255, 255, 255, 255}));  // 400 units: 200 pixels across
    EXPECT_EQ(Pixel(270 + 105, 480), Black);
    box->SetEnabled(false);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480), Black);
}

}  // namespace
