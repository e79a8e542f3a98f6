// The feedback form's card takes its landscape places in a window wider than tall, at full size,
// and its template places again when the window turns back, also while it is shown.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "feedback/FeedbackFormLayout.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "ui/FitInScreen.h"

namespace {

class FeedbackFormLayoutTest : public TestSupport::EngineTest {};

TEST_F(FeedbackFormLayoutTest, TheCardSwitchesPlacesWithTheWindowAndRefits) {
    Engine::Screen::SetSize(540, 960);
    TestSupport::UIBuilder ui(NewScene());
    Engine::GameObject* form = ui.Element("Form", {0, 0}, {0, 0});
    auto* formRect = form->GetComponent<Engine::RectTransform>();
    formRect->anchorMin = {0, 0};
    formRect->anchorMax = {1, 1};
    Engine::GameObject* card = ui.Element("Card", {0, 0}, {940, 1520}, form);
    Engine::GameObject* next = ui.Element("NextBtn", {0, -600}, {560, 140}, card);
    auto* fit = card->AddComponent<Vintrel::FitInScreen>();
    auto* cardRect = card->GetComponent<Engine::RectTransform>();
    auto* nextRect = next->GetComponent<Engine::RectTransform>();
    form->SetActive(false);
    auto* layout = form->AddComponent<Vintrel::FeedbackFormLayout>();
    layout->fit = fit;
    layout->landscape = {{cardRect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1800, 1000}},
                         {nextRect, {0.5f, 0}, {0.5f, 0}, {430, 120}, {560, 140}}};
    form->SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(layout->Landscape());
    EXPECT_EQ(cardRect->sizeDelta, (Engine::Vec2{940, 1520}));
    EXPECT_FLOAT_EQ(fit->Scale(), 1);

    // Turned while shown: the wide card fits the short window without shrinking.
    Engine::Screen::SetSize(960, 540);
    StepFrames(1);
    EXPECT_TRUE(layout->Landscape());
    EXPECT_EQ(cardRect->sizeDelta, (Engine::Vec2{1800, 1000}));
    EXPECT_EQ(nextRect->anchorMin, (Engine::Vec2{0.5f, 0}));
    EXPECT_EQ(nextRect->anchoredPosition, (Engine::Vec2{430, 120}));
    EXPECT_FLOAT_EQ(fit->Scale(), 1) << "refitted for the new card";
    Engine::Rect r = cardRect->ScreenRect();
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.height, 540.5f);

    // Hidden, turned back, shown again: the template's places.
    form->SetActive(false);
    Engine::Screen::SetSize(540, 960);
    form->SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(layout->Landscape());
    EXPECT_EQ(cardRect->sizeDelta, (Engine::Vec2{940, 1520}));
    EXPECT_EQ(nextRect->anchoredPosition, (Engine::Vec2{0, -600}));
    EXPECT_EQ(nextRect->anchorMin, (Engine::Vec2{0.5f, 0.5f}));
}

}  // namespace
