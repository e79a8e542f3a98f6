// The transition screen into a level: the level's name (its file's title) and world, and the
// world's intro the first time one of its levels loads, remembered in the save.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/TransitionManager.h"
#include "core/WorldsData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/TitleGame.h"

namespace {

using Vintrel::GameManager;

class TransitionCaptionTest : public TestSupport::TitleGame {
protected:
    Vintrel::TransitionManager* Screen() const { return GameManager::i->transitionManger.Get(); }
    /// From the title, presses level `button` and runs until its transition screen is up.
    void StartLevel(const std::string& button) {
        if (ActiveScene() != "Title") {
            GameManager::i->LoadScene(GameManager::i->titleScene, false, 0, true);
            ASSERT_TRUE(RunUntilReloaded("Title"));
        }
        StepSeconds(0.5);
        // Back from a level the title opens on level select itself.
        if (!ActiveInHierarchy("LevelSelect")) {
            ASSERT_TRUE(Click("PlayBtn"));
            StepSeconds(0.5);
        }
        // Bring the button into view as a drag of the row would.
        if (auto* scroll = FindComponent<Engine::ScrollRect>("Scroll"); scroll && button == "Level3")
            scroll->SetHorizontalNormalizedPosition(1);
        StepFrames(2);
        size_t before = TraceOf("level_caption").size();
        ASSERT_TRUE(Click(button));
        for (int i = 0; i < 600 && TraceOf("level_caption").size() == before; ++i) StepFrames(1);
        ASSERT_EQ(TraceOf("level_caption").size(), before + 1) << "the transition screen set its captions";
        StepSeconds(0.5);
        ASSERT_TRUE(Screen()->ScreenShown());
    }
    bool IntroShown() const { return Screen()->introHolder && Screen()->introHolder->activeSelf(); }
};

TEST_F(TransitionCaptionTest, TheLevelsNameAndWorldShowWhileItLoads) {
    WriteReturningPlayer(1, 0, false);  // no advert over the screen
    ASSERT_TRUE(BootInto("Title"));
    StartLevel("Level2");  // levelIndex 1
    const std::string title = Vintrel::LevelTitle(1);
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(Screen()->titleTxt->text, title);
    EXPECT_EQ(Screen()->subtitleTxt->text, Vintrel::WorldsData::Shipped().worlds[0].name + " - Level 2");
    auto captions = TraceOf("level_caption");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]["title"], title);
    Screenshot("transition-level-name");
    ASSERT_TRUE(RunUntilScene("ClimbTest", 8));

    // Back to the title: the screen is the game's own again.
    GameManager::i->LoadScene(GameManager::i->titleScene, false, 0, true);
    StepSeconds(0.5);
    EXPECT_EQ(Screen()->titleTxt->text, "Cragline");
    EXPECT_EQ(Screen()->subtitleTxt->text, "Loading");
}

TEST_F(TransitionCaptionTest, AWorldsIntroShowsTheFirstTimeOnlyAndTheSaveRemembersIt) {
    WriteReturningPlayer(1, 0, false);  // no advert over the screen
    ASSERT_TRUE(BootInto("Title"));
    StartLevel("Level1");  // the tutorial lies outside every world: no intro
    EXPECT_FALSE(IntroShown());
    ASSERT_TRUE(RunUntilScene("ClimbTest", 8));

    StartLevel("Level2");
    ASSERT_TRUE(IntroShown());
    EXPECT_EQ(Screen()->introTxt->text, Vintrel::WorldsData::Shipped().worlds[0].intro);
    EXPECT_TRUE(GameManager::i->data.WorldIntroduced(0));
    EXPECT_TRUE(SavedPlayer().WorldIntroduced(0)) << "written at once";
    Screenshot("transition-world-intro");
    ASSERT_TRUE(RunUntilScene("ClimbTest", 10));

    StartLevel("Level3");  // the same world
    EXPECT_FALSE(IntroShown());
    ASSERT_TRUE(RunUntilScene("ClimbTest", 8));

    Restart();  // a new start from the save
    ASSERT_TRUE(BootInto("Title"));
    StartLevel("Level2");
    EXPECT_FALSE(IntroShown());
    auto captions = TraceOf("level_caption");
    ASSERT_FALSE(captions.empty());
    EXPECT_FALSE(captions.back()["intro"].get<bool>());
}

}  // namespace
