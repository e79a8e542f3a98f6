// The title scene's layouts: start-up order of scenes, cross-fades, saving on the way back, the
// orientation of the holder and the return from a level, all through real pointer input.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/MainMenuUI.h"

namespace {

using Vintrel::GameManager;

// The helpers look components up by object name at each call, so no pointer from before a scene
// load is kept in the fixture.
class MainMenuUITest : public TestSupport::TitleGame {
protected:
    Engine::CanvasGroup* Layout(const std::string& name) const { return FindComponent<Engine::CanvasGroup>(name); }
    Vintrel::MainMenuUI* Menu() const { return FindComponent<Vintrel::MainMenuUI>("Canvas"); }
};

TEST_F(MainMenuUITest, AFirstRunGoesToTheTutorialAndOnceItIsDoneTheNextStartGoesToTheTitle) {
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(RunUntilScene("Tutorial", 6));
    EXPECT_EQ(ScenesLoaded(), (std::vector<std::string>{"Splash", "Tutorial"}));
    ASSERT_NE(GameManager::i, nullptr);
    // Still set although the tutorial scene has opened: arriving there does not count as finishing
    // it.
    EXPECT_TRUE(GameManager::i->data.Tutorial);
    // The tutorial is marked done the way a finished first level does it: flag off, saved.
    GameManager::i->data.Tutorial = false;
    // Has to come before Restart, since the next start is meant to learn of the change from the
    // data folder.
    GameManager::i->SaveData();

    // The next start, in the same data folder.
    Restart();
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(RunUntilScene("Title", 6));
    // The list covers this start alone: the Splash and Tutorial entries of the first one are gone
    // after Restart.
    EXPECT_EQ(ScenesLoaded(), (std::vector<std::string>{"Splash", "Title"}));
    EXPECT_FALSE(GameManager::i->data.Tutorial);
}

TEST_F(MainMenuUITest, TheTitleOpensOnTheMainMenuAloneAndEachButtonCrossFadesToItsLayout) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    EXPECT_TRUE(ActiveInHierarchy("MainMenu"));
    for (const char* other : {"LevelSelect", "Settings", "Shop"}) EXPECT_FALSE(ActiveInHierarchy(other)) << other;

    const struct {
        const char* button;
        const char* layout;
        const char* back;
    } cases[] = {{"PlayBtn", "LevelSelect", "LevelCloseBtn"},
                 {"SettingsBtn", "Settings", "SettingsCloseBtn"},
                 {"ShopBtn", "Shop", "ShopCloseBtn"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Click(c.button));
        Engine::CanvasGroup* menu = Layout("MainMenu");
        Engine::CanvasGroup* layout = Layout(c.layout);
        // Mid-fade: the old layout is gone from view, the new one fades in, neither takes touches.
        EXPECT_FLOAT_EQ(menu->alpha, 0);
        EXPECT_FALSE(menu->blocksRaycasts);
        EXPECT_TRUE(layout->gameObject().activeSelf());
        // Read straight after the click with no further step, so the fade is still under way and
        // alpha lies strictly between its two ends.
        EXPECT_GT(layout->alpha, 0);
        EXPECT_LT(layout->alpha, 1);
        EXPECT_FALSE(layout->blocksRaycasts);
        // The && short-circuits: a refused click already passes, and the current layout is
        // compared only when the click was taken.
        EXPECT_FALSE(Click("PlayBtn") && Menu()->CurrentLayout() != menu) << "the faded menu takes no touch";
        StepSeconds(0.35);
        EXPECT_FALSE(menu->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(layout->alpha, 1);
        EXPECT_TRUE(layout->blocksRaycasts);
        EXPECT_EQ(Menu()->CurrentLayout(), layout);

        // Going back is part of each case, because the next case's button lies on the main menu.
        ASSERT_TRUE(Click(c.back));
        StepSeconds(0.35);
        EXPECT_EQ(Menu()->CurrentLayout(), menu);
        EXPECT_FALSE(layout->gameObject().activeSelf());
    }
}

TEST_F(MainMenuUITest, EveryReturnToTheMainMenuSavesThePlayerData) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.35);
    auto* music = FindComponent<Engine::Slider>("MusicVolume");
    ASSERT_NE(music, nullptr);
    music->SetValue(-12.4f);  // in memory only until the way back
    // The slider has moved but the file still holds the old value, which shows that moving it does
    // not write anything.
    EXPECT_EQ(SavedPlayer().MusicVolume, 0);
    ASSERT_TRUE(Click("SettingsCloseBtn"));
    // Read before the fade back is stepped to its end, so the save belongs to the press and not to
    // the finished fade. The record holds a whole number: -12.4 comes back as -12.
    EXPECT_EQ(SavedPlayer().MusicVolume, -12);
    StepSeconds(0.35);

    // Changed before the shop opens, because the star text is expected to show the new number once
    // it is open.
    GameManager::i->data.StarsEarned = 7;  // as the shop changes the record
    ASSERT_TRUE(Click("ShopBtn"));
    StepSeconds(0.35);
    EXPECT_TRUE(ActiveInHierarchy("ShopItem0"));
    EXPECT_EQ(FindComponent<Engine::Text>("StarTxt")->text, "7");
    ASSERT_TRUE(Click("ShopCloseBtn"));
    EXPECT_EQ(SavedPlayer().StarsEarned, 7);
}

TEST_F(MainMenuUITest, TheHolderFollowsTheOrientationAndASquareScreenCountsAsPortrait) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    auto* holder = FindComponent<Engine::RectTransform>("MainHolder");
    auto* menu = FindComponent<Vintrel::MainMenuUI>("Canvas");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(menu, nullptr);
    // Taken once, before any resize: the orientation may change the holder's height but must leave
    // this width alone.
    const float width = holder->sizeDelta.x;
    const struct {
        int w, h;
        bool landscape;
    } screens[] = {{960, 540, true}, {540, 960, false}, {800, 800, false}, {1280, 720, true}};
    for (auto s : screens) {
        Engine::Screen::SetSize(s.w, s.h);
        // The holder picks up the new size during a frame, so one has to pass before its rect is
        // read.
        StepFrames(1);
        EXPECT_FLOAT_EQ(holder->rect().height, s.landscape ? menu->landscapeHeight : menu->portraitHeight)
            << s.w << "x" << s.h;
        EXPECT_FLOAT_EQ(holder->sizeDelta.x, width);
        // The portrait layouts shrink to fit a wide window, whole and in proportion.
        Engine::Rect shown = holder->ScreenRect();
        // Half a pixel of slack absorbs rounding in the scaled rect.
        EXPECT_LE(shown.height, s.h + 0.5f) << s.w << "x" << s.h;
        EXPECT_LE(shown.width, s.w + 0.5f) << s.w << "x" << s.h;
        // Equal ratios on screen and in canvas units mean that one factor scaled both sides.
        // Halving both keeps the ratio, while squeezing the width alone to fit would change it.
        EXPECT_NEAR(shown.width / shown.height, width / holder->rect().height, 1e-3);
    }
    // The screen size is shared static state and the loop leaves it at 1280 x 720, so a portrait
    // size is put back for whatever runs next.
    Engine::Screen::SetSize(540, 960);
}

TEST_F(MainMenuUITest, ComingBackFromALevelOpensLevelSelectAndScrollsToThePlayersLevel) {
    WriteReturningPlayer(2);
    ASSERT_TRUE(BootInto("Title"));
    // Set before the load, since the title scene has to find the flag when it opens to choose
    // level select over the main menu.
    GameManager::i->ExitFromLevel = true;  // what a level scene does when it starts
    GameManager::i->LoadScene(GameManager::i->titleScene, false, 0, true);
    // The scene left and the scene loaded are both the title, so a name could not tell them apart.
    // The old pointer is kept for comparison and is not dereferenced; frames run until the active
    // scene is a different object.
    Engine::Scene* old = Engine::Scenes().GetActiveScene();
    while (Engine::Scenes().GetActiveScene() == old) TestSupport::Pointer::Frame();
    StepFrames(2);
    EXPECT_TRUE(ActiveInHierarchy("LevelSelect"));
    EXPECT_FALSE(ActiveInHierarchy("MainMenu"));
    auto* scroll = FindComponent<Engine::ScrollRect>("Scroll");
    ASSERT_NE(scroll, nullptr);
    // Two frames in, level select is open but the scroll is still at its start. The 0.25 s step
    // below carries the clock past the 0.2 s delay.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4) << "not yet: 0.2 s later";
    StepSeconds(0.25);
    // The player is at level index 2 ("Level3"): scrolled wholly into view.
    auto* view = FindComponent<Engine::RectTransform>("Scroll");
    auto* place = FindComponent<Engine::RectTransform>("Level3");
    ASSERT_NE(place, nullptr);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.0f);
    // Both rects are in canvas units, so their edges compare directly. Left and right edges are
    // both tested, as a place that is half scrolled in would satisfy just one of them.
    EXPECT_GE(place->CanvasRect().min().x, view->CanvasRect().min().x - 0.5f);
    EXPECT_LE(place->CanvasRect().max().x, view->CanvasRect().max().x + 0.5f);
}

}  // namespace
