#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// A 1000-unit-wide view over a row of eleven 200-unit buttons with 50 units between them,
// padded by 25 at each end: 2750 units of content.
class ScrollRectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<UIBuilder>(NewScene());
        GameObject* view = &ui->Picture("Levels", {0, 0}, {1000, 300})->gameObject();
        view->AddComponent<RectMask2D>();
        contentObject = ui->Element("Content", {0, 0}, {0, 0}, view);
        content = contentObject->GetComponent<RectTransform>();
        content->anchorMin = {0, 0};
        content->anchorMax = {0, 1};
        content->pivot = {0, 0.5f};
        auto* row = contentObject->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 50;
        row->padding = {25, 25, 0, 0};
        row->childAlignment = TextAnchor::MiddleLeft;
        row->fitContent = true;
        for (int i = 0; i < 11; ++i) {
            Image* item = ui->Picture("Level" + std::to_string(i + 1), {0, 0}, {200, 200}, contentObject);
            auto* b = item->gameObject().AddComponent<Button>();
            b->onClick.AddListener([this, i] { clicked.push_back(i + 1); });
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->movementType = MovementType::Clamped;
        scroll->inertia = false;
        Pointer::Frame();  // lays the row out
    }
    void TearDown() override {
        ui.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<UIBuilder> ui;
    GameObject* contentObject = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollRectTest, TheRowIsLaidOutAndTheContentFitsIt) {
    EXPECT_NEAR(content->rect().width, 2750, 1e-3f);
    Rect third = contentObject->transform().GetChild(2)->gameObject().GetComponent<RectTransform>()->CanvasRect();
    EXPECT_NEAR(third.x, 40 + 25 + 2 * 250, 1e-3f);  // the view starts at 40
    EXPECT_NEAR(third.y, 860, 1e-3f);                // centred across the row
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, TheNormalisedPositionMovesTheContent) {
    struct Case {
        float t, contentX;
    };
    for (Case c : {Case{0.5f, 40 - 875}, Case{1, 40 - 1750}, Case{5.0f / 11, 40 - 1750 * 5.0f / 11}, Case{0, 40}}) {
        scroll->SetHorizontalNormalizedPosition(c.t);
        EXPECT_NEAR(content->CanvasRect().x, c.contentX, 1e-2f) << c.t;
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.t, 1e-4f);
    }
}

TEST_F(ScrollRectTest, DraggingScrollsAndStopsAtTheEnds) {
    Vec2 start = ui->Screen({900, 960});
    Pointer::Press(start);
    Pointer::MoveTo(start + Vec2{-100, 30});  // 200 canvas units left; the vertical part is ignored
    EXPECT_NEAR(content->CanvasRect().x, 40 - 200, 1e-2f);
    EXPECT_NEAR(content->CanvasRect().center().y, 960, 1e-2f);
    Pointer::MoveTo(start + Vec2{-2000, 0});  // far past the right end: clamped
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
    Pointer::Release(start + Vec2{-2000, 0});
    EXPECT_TRUE(clicked.empty());  // pressed on a button, but it became a scroll
    Pointer::Press(ui->Screen({100, 960}));
    Pointer::MoveTo(ui->Screen({2100, 960}));  // past the window's edge while held: clamped at the left end
    Pointer::Release(ui->Screen({2100, 960}));
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, ATapOnAnItemClicksItAndItemsOutsideTheViewTakeNoTouches) {
    Pointer::Tap(ui->Screen({40 + 25 + 100, 960}));  // the first button's centre
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    // The fifth button sits past the view's right edge (x 1040 on), clipped away.
    Pointer::Tap(ui->Screen({40 + 25 + 4 * 250 + 100, 960}));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    scroll->SetHorizontalNormalizedPosition(1);
    Pointer::Tap(ui->Screen({1040 - 25 - 100, 960}));  // the last button, now at the right end
    EXPECT_EQ(clicked, (std::vector<int>{1, 11}));
}

TEST_F(ScrollRectTest, InertiaGlidesAfterReleaseAndSlowsDown) {
    scroll->inertia = true;
    scroll->SetHorizontalNormalizedPosition(0.5f);
    Vec2 start = ui->Screen({540, 960});
    Pointer::Press(start);
    for (int i = 1; i <= 10; ++i) Pointer::MoveTo(start + Vec2{-8.0f * static_cast<float>(i), 0});
    Pointer::Release(start + Vec2{-80, 0});
    float released = content->anchoredPosition.x;
    float speed = scroll->velocity().x;
    EXPECT_LT(speed, -500);  // 16 canvas units a frame at 120 frames a second
    Pointer::Frame();
    EXPECT_LT(content->anchoredPosition.x, released);  // still gliding left
    for (int i = 0; i < 120; ++i) Pointer::Frame();
    EXPECT_GT(scroll->velocity().x, speed * 0.2f);  // a second later: much slower
    EXPECT_LT(scroll->velocity().x, 0);
    for (int i = 0; i < 480; ++i) Pointer::Frame();
    EXPECT_EQ(scroll->velocity().x, 0);  // and stopped
    float stopped = content->anchoredPosition.x;
    Pointer::Frame();
    EXPECT_EQ(content->anchoredPosition.x, stopped);
}

TEST_F(ScrollRectTest, AnElasticViewSpringsBackAfterAnOverscroll) {
    scroll->movementType = MovementType::Elastic;
    Vec2 start = ui->Screen({540, 960});
    Pointer::Press(start);
    Pointer::MoveTo(start + Vec2{200, 0});  // pulls the left end 400 units in: stretches less
    float pulled = content->CanvasRect().x - 40;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 400);
    Pointer::Release(start + Vec2{200, 0});
    for (int i = 0; i < 120; ++i) Pointer::Frame();
    EXPECT_NEAR(content->CanvasRect().x, 40, 0.1f);
}

}  // namespace
