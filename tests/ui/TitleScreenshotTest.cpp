// Pictures of the title scene as a player sees it: the main menu, level select with locked
// levels, settings and the video tutorial showing the video, drawn headless on the software
// renderer. Set CRAGLINE_SCREENSHOTS=DIR to keep them; each test checks a few telling pixels.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/TitleGame.h"

namespace {

class TitleScreenshotTest : public TestSupport::TitleGame {
protected:
    bool UseOwnLevelTable() const override { return false; }  // the game's own levels

    static bool IsEmber(Engine::Rgba8 c) { return c.r > 200 && c.g > 60 && c.g < 110 && c.b < 90; }
    static bool IsCream(Engine::Rgba8 c) { return c.r > 240 && c.g > 225 && c.b > 200; }
};

TEST_F(TitleScreenshotTest, MainMenu) {
    WriteReturningPlayer(1);
    ASSERT_TRUE(BootInto("Title"));
    Screenshot("title-main-menu");
    Engine::Rgba8 play = PixelOf("PlayBtn", 100, 0);
    EXPECT_TRUE(IsEmber(play)) << "the Play button is an Ember button: " << int(play.r) << "," << int(play.g) << ","
                               << int(play.b);
    EXPECT_TRUE(IsCream(PixelOf("SettingsBtn", 40, 0))) << "settings is a round Cream button";
}

TEST_F(TitleScreenshotTest, LevelSelectWithLockedLevels) {
    WriteReturningPlayer(0);  // the tutorial still to finish: the first world is shut
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("PlayBtn"));
    StepSeconds(0.5);
    Screenshot("title-level-select");
    // Open levels show the red hold, locked ones the padlock (Rock Shade).
    EXPECT_TRUE(IsEmber(PixelOf("Level1", -16, -24)));
    Engine::Rgba8 locked = PixelOf("Level2", -16, -24);
    EXPECT_FALSE(IsEmber(locked));
    EXPECT_NEAR(locked.r, 0xA8, 12);
    EXPECT_NEAR(locked.g, 0x5D, 12);
}

TEST_F(TitleScreenshotTest, Settings) {
    WriteReturningPlayer(1, -15);
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.5);
    Screenshot("title-settings");
    // The music knob sits half way along its track at -15 dB.
    auto* area = Find("MusicVolume")->transform().GetChild(2)->gameObject().GetComponent<Engine::RectTransform>();
    Engine::Rect track = area->ScreenRect();
    Engine::Rect knob = area->transform().GetChild(0)->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(knob.x + knob.width * 0.5f, track.x + track.width * 0.5f, 2);
    EXPECT_FALSE(ActiveInHierarchy("VibrationRow"));
}

TEST_F(TitleScreenshotTest, VideoTutorialShowingTheVideo) {
    WriteReturningPlayer(1);
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.4);
    ASSERT_TRUE(Click("HowToPlayBtn"));
    StepSeconds(2.2);
    Screenshot("title-video-tutorial");
    // The video's picture fills its frame: the cliff of the recorded scene, not the frame's Ink.
    int differing = 0;
    for (float dy : {-150.0f, -50.0f, 50.0f, 150.0f}) {
        Engine::Rgba8 c = PixelOf("TutorialVideo", 0, dy);
        if (!(c.r < 60 && c.g < 40 && c.b < 40)) ++differing;
    }
    EXPECT_EQ(differing, 4);
}

}  // namespace
