// A portrait card shrinks to fit a landscape screen, keeps off the edges when placed off
// centre, and comes back to full size in portrait.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "ui/FitInScreen.h"

namespace {

class FitInScreenTest : public TestSupport::EngineTest {};

TEST_F(FitInScreenTest, ATallCardFitsBothOrientations) {
    Engine::Screen::SetSize(540, 960);
    TestSupport::UIBuilder ui(NewScene());
    // Placed 40 units off centre, so comparing sizes alone would not prove that the card's edges
    // stay on the screen.
    Engine::GameObject* card = ui.Element("Card", {0, -40}, {940, 1520});
    auto* fit = card->AddComponent<Vintrel::FitInScreen>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(fit->Scale(), 1) << "it fits portrait as it is";
    auto* rect = card->GetComponent<Engine::RectTransform>();
    // Allows half a pixel of rounding on every side. The screen size is read on each call, so the
    // same check serves after the screen turns.
    auto inside = [&] {
        Engine::Rect r = rect->ScreenRect();
        return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Engine::Screen::Width() + 0.5f &&
               r.y + r.height <= Engine::Screen::Height() + 0.5f;
    };
    EXPECT_TRUE(inside());
    Engine::Screen::SetSize(960, 540);
    // One frame has to run after a size change before the scale is read.
    StepFrames(1);
    EXPECT_LT(fit->Scale(), 0.7f);
    EXPECT_TRUE(inside()) << "landscape: the whole card, its offset kept, is on the screen";
    EXPECT_FLOAT_EQ(card->transform().localScale.x, card->transform().localScale.y) << "no stretching";
    Engine::Screen::SetSize(540, 960);
    StepFrames(1);
    // The scale must climb back to 1 here, so a fit that could only shrink the card would fail.
    EXPECT_FLOAT_EQ(fit->Scale(), 1);
    EXPECT_TRUE(inside());
}

}  // namespace
