// A picture of the open shop as a player sees it, drawn headless on the software renderer: the
// preview climber dressed in the player's items inside its stage, a hat being tried on, and the
// item row, then the same under a pop-up. Set CRAGLINE_SCREENSHOTS=DIR to keep them; the test
// checks a few telling pixels.
#include <gtest/gtest.h>

#include "core/SaveSystem.h"
#include "engine/ui/EventSystem.h"
#include "shop/ShopManager.h"
#include "support/TitleGame.h"

namespace {

class ShopScreenshotTest : public TestSupport::TitleGame {
protected:
    static bool IsCream(Engine::Rgba8 c) { return c.r > 240 && c.g > 230 && c.b > 205; }
    static int Distance(Engine::Rgba8 a, Engine::Rgba8 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(ShopScreenshotTest, TheOpenShopShowsTheDressedPreviewInsideItsStageAndUnderAPopUp) {
    Vintrel::PlayerData player;
    player.Tutorial = false;
    player.StarsEarned = 120;
    *player.UnlockedWardrobeItems = {0, 10, 20};
    *player.EquippedWardrobeItems = {10, 20};
    ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("ShopBtn"));
    StepSeconds(0.5);
    ASSERT_TRUE(Click("ShopItem1"));  // a hat tried on
    StepSeconds(0.2);
    Screenshot("title-shop");

    // The stage is a sky-tinted panel; the climber stands in its middle, in front of it, and
    // nothing of it is drawn beside it (the main camera's world pass does not show it).
    Engine::Rgba8 sky = PixelOf("Stage", -200, 0);
    int onClimber = 0, beside = 0;
    for (float dy = -100; dy <= 100; dy += 4) {
        if (Distance(PixelOf("Stage", 0, dy), sky) > 60) ++onClimber;
        if (Distance(PixelOf("Stage", 150, dy), sky) > 30) ++beside;
    }
    EXPECT_GE(onClimber, 20);
    EXPECT_EQ(beside, 0);

    // A pop-up covers the preview like any other part of the layout.
    EXPECT_FALSE(IsCream(PixelOf("Stage", 0, -55))) << "the climber's face";
    ASSERT_TRUE(Click("MoreStarsBtn"));
    StepSeconds(0.6);
    Screenshot("title-shop-pop-up");
    EXPECT_TRUE(IsCream(PixelOf("Stage", 0, -55))) << "the box's Cream, not the face";
}

}  // namespace
