/*
 * Checks how anchors, pivot, position, size and scale become rectangles, and how screen points map
 * back into local coordinates. The scale test calls the canvas function directly and needs no
 * scene; the others build small element trees and read the results from RectTransform. Expected
 * numbers are mostly worked out for a 1080 x 1920 canvas shown at half size, so its centre is
 * (540, 960) in canvas units and (270, 480) in window pixels. Canvas y runs upwards and window y
 * downwards.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// Compares field by field with non-fatal checks, so a failure shows which side is off, names the
// case through what, and lets the remaining cases run.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

struct ScaleCase {
    int width, height;
    float match;
    bool matchOrientation;
    float scale;
    Vec2 canvasSize;
};

TEST(CanvasScaleTest, TheReferenceIsScaledToTheScreen) {
    // In the last case the width ratio is 0.5 and the height ratio 0.5625. A match of 0.5 takes
    // their geometric mean, about 0.5303; the plain average, 0.53125, would miss by more than the
    // tolerance.
    const ScaleCase cases[] = {
        {540, 960, 0, true, 0.5f, {1080, 1920}},
        {1080, 1920, 0, true, 1, {1080, 1920}},
        {600, 960, 0, true, 600.0f / 1080, {1080, 1728}},        // wider phone, width matched
        {600, 960, 1, true, 0.5f, {1200, 1920}},                 // the same, height matched
        {960, 540, 0, true, 0.5f, {1920, 1080}},                 // landscape: the reference turns
        {960, 540, 0, false, 960.0f / 1080, {1080, 607.5f}},     // landscape, not turned: width matched
        {960, 540, 1, false, 540.0f / 1920, {3413.333f, 1920}},  // landscape, not turned: height matched
        {540, 1080, 0.5f, true, std::sqrt(0.5f * 0.5625f), {540 / std::sqrt(0.28125f), 1080 / std::sqrt(0.28125f)}},
    };
    for (const auto& c : cases) {
        float s = Canvas::ScaleFactorFor({1080, 1920}, c.match, c.matchOrientation, c.width, c.height);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        // Dividing the screen by the scale gives the canvas size, for example 600 / 0.5 = 1200 by
        // 960 / 0.5 = 1920.
        EXPECT_NEAR(c.width / s, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(c.height / s, c.canvasSize.y, 0.01f);
    }
}

class RectTransformTest : public EngineTest {};

struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // The child's rectangle inside a 600 x 400 parent centred on the canvas, relative to the
    // parent's lower-left corner.
    Rect inParent;
};

// The same cases on a portrait and a landscape screen: the rectangle in canvas units moves with
// the parent only, and the screen rectangle follows the canvas scale.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    // Size is the anchor span times the parent size plus sizeDelta, and anchoredPosition moves the
    // pivot from its place within the anchors. For "stretch with insets" the width is 600 - 20 =
    // 580 and the pivot sits at x 300 + 5 = 305, so the left edge is 305 - 290 = 15. With both
    // anchors on one point the span is zero and sizeDelta is the size itself.
    const LayoutCase cases[] = {
        {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175, 100, 50}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 50}, {280, 155, 100, 50}},
        {"lower-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {300, 200, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {490, 340, 100, 50}},
        {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 600, 400}},
        {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {15, 20, 580, 360}},
        {"stretch across, bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 10, 600, 80}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, 0, 300, 400}},
        {"anchored to bottom-left, pivot top", {0, 0}, {0, 0}, {0.5f, 1}, {50, 100}, {60, 60}, {20, 40, 60, 60}},
    };
    struct ScreenCase {
        int w, h;
        Vec2 canvasSize;
        float scale;
    };
    for (ScreenCase screen : {ScreenCase{540, 960, {1080, 1920}, 0.5f}, ScreenCase{960, 540, {1920, 1080}, 0.5f}}) {
        Screen::SetSize(screen.w, screen.h);
        Scene& scene = NewScene();
        UIBuilder ui(scene);
        GameObject* parent = ui.Element("Parent", {0, 0}, {600, 400});
        GameObject* child = ui.Element("Child", {0, 0}, {0, 0}, parent);
        auto* rt = child->GetComponent<RectTransform>();
        // The parent's lower-left corner: (240, 760) in portrait and (660, 340) in landscape.
        Vec2 parentMin = screen.canvasSize * 0.5f - Vec2{300, 200};
        for (const auto& c : cases) {
            // One child serves all the cases, so each case sets all five values and nothing
            // carries over from the one before.
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.anchoredPosition;
            rt->sizeDelta = c.sizeDelta;
            std::string what = std::string(c.what) + " at " + std::to_string(screen.w) + "x" + std::to_string(screen.h);
            // In portrait the first case gives {490, 935, 100, 50} in canvas units. On screen that
            // is x 245, y 960 - 985 * 0.5 = 467.5, and 50 x 25 pixels.
            Rect want{parentMin.x + c.inParent.x, parentMin.y + c.inParent.y, c.inParent.width, c.inParent.height};
            ExpectRect(rt->CanvasRect(), want, what);
            // rect() is relative to the pivot.
            ExpectRect(rt->rect(), {-c.pivot.x * want.width, -c.pivot.y * want.height, want.width, want.height}, what);
            // Window pixels: y flips, origin top left.
            ExpectRect(rt->ScreenRect(),
                       {want.x * screen.scale, screen.h - (want.y + want.height) * screen.scale,
                        want.width * screen.scale, want.height * screen.scale},
                       what);
        }
    }
}

TEST_F(RectTransformTest, TransformScaleScalesAnElementAndItsChildrenAboutThePivot) {
    Scene& scene = NewScene();
    UIBuilder ui(scene);
    GameObject* holder = ui.Element("Holder", {100, 0}, {400, 200});
    GameObject* button = ui.Element("Button", {100, 50}, {100, 40}, holder);
    holder->transform().SetLocalScale({0.5f, 0.5f, 1});
    // The holder shrinks about its centre (640, 960); the child's offset shrinks with it.
    ExpectRect(holder->GetComponent<RectTransform>()->CanvasRect(), {540, 910, 200, 100}, "holder");
    // The button's offset of (100, 50) halves to (50, 25), so its centre is (690, 985); half of
    // its 100 x 40 size then puts the lower-left corner at (665, 975).
    ExpectRect(button->GetComponent<RectTransform>()->CanvasRect(), {665, 975, 50, 20}, "button");
    // A zero scale on the parent flattens the button too. It cannot be inverted, so mapping a
    // screen point back must report false instead of giving a position.
    holder->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(button->GetComponent<RectTransform>()->CanvasRect().width, 0);
    Vec2 local;
    EXPECT_FALSE(button->GetComponent<RectTransform>()->ScreenPointToLocalPoint({270, 480}, local));
}

TEST_F(RectTransformTest, ScreenPointsProjectIntoTheLocalSpace) {
    Scene& scene = NewScene();
    UIBuilder ui(scene);
    GameObject* panel = ui.Element("Panel", {0, 0}, {400, 200});
    auto* rt = panel->GetComponent<RectTransform>();
    rt->pivot = {0, 0};  // lower-left corner at the canvas centre
    panel->transform().SetLocalScale({2, 2, 1});
    Vec2 local;
    // 100 pixels are 200 canvas units, and the panel's own scale of 2 brings that to 100 local
    // units. Subtracting 50 from the window y moves up, which gives a positive local y.
    ASSERT_TRUE(rt->ScreenPointToLocalPoint({270 + 100, 480 - 50}, local));  // 200 x 100 canvas units off
    EXPECT_NEAR(local.x, 100, 1e-3f);
    EXPECT_NEAR(local.y, 50, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({270 + 100, 480 - 50}));
    // The scaled panel covers 400 x 200 pixels, so this point is just inside the far corner;
    // unscaled it would cover only 200 x 100.
    EXPECT_TRUE(rt->ContainsScreenPoint({270 + 399, 480 - 199}));  // scaled twice: 800 x 400 units
    EXPECT_FALSE(rt->ContainsScreenPoint({269, 470}));
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    Scene& scene = NewScene();
    UIBuilder ui(scene);
    auto* rt = ui.Element("Bar", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // An off-centre pivot, so that the offsets are shown not to depend on a centred one.
    rt->pivot = {0.25f, 0.5f};
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // Reading the first offset after setting the second shows that moving one corner left the
    // other in place.
    EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
    ExpectRect(rt->CanvasRect(), {10, 20, 1080 - 40, 1920 - 60}, "insets");
    // Axis 0 is the horizontal one. The anchors still span the full 1080 units, so a width of 500
    // takes a sizeDelta of -580.
    rt->SetSizeWithCurrentAnchors(0, 500);
    EXPECT_NEAR(rt->rect().width, 500, 1e-3f);
}

TEST_F(RectTransformTest, APlainObjectInTheTreeFillsItsParent) {
    Scene& scene = NewScene();
    UIBuilder ui(scene);
    GameObject* panel = ui.Element("Panel", {0, 0}, {400, 200});
    // This object is created without a RectTransform. The inner element must still resolve its
    // anchors against the panel's 400 x 200 rectangle and find the canvas through it.
    GameObject* plain = scene.CreateObject("Group", &panel->transform());
    GameObject* inner = ui.Element("Inner", {0, 0}, {0, 0}, plain);
    auto* rt = inner->GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    ExpectRect(rt->CanvasRect(), {340, 860, 400, 200}, "inner");
    EXPECT_EQ(rt->canvas(), ui.canvas);
}

}  // namespace
