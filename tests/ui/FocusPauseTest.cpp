// Losing the window's focus or going to the background pauses a level in play: the pause panel
// opens and the game clock stops, and it stays paused until the player resumes. A panel already
// up (pause, game over, level complete) is left as it is.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/time/Clock.h"
#include "gameplay/LevelManager.h"
#include "support/LevelFixture.h"
#include "ui/UIManager.h"

namespace {

class FocusPauseTest : public TestSupport::LevelFixture {
protected:
    bool PausePanelUp() const { return hud->pauseHolderGrp && hud->pauseHolderGrp->gameObject().activeInHierarchy(); }
};

TEST_F(FocusPauseTest, LosingTheFocusPausesUntilThePlayerResumes) {
    OpenLevel(1);
    ASSERT_FALSE(hud->gamePaused);
    Engine::Screen::SetFocus(false);
    Seconds(0.5);
    EXPECT_TRUE(hud->gamePaused);
    EXPECT_TRUE(PausePanelUp());
    EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), 0);
    EXPECT_TRUE(hud->resumeIcon->activeSelf()) << "the pause button shows the play mark while paused";
    EXPECT_FALSE(hud->pauseIcon->activeSelf());

    Engine::Screen::SetFocus(true);
    Seconds(0.5);
    EXPECT_TRUE(hud->gamePaused) << "coming back does not throw the player into the climb";
    Click("ResumeBtn");
    Seconds(0.5);
    EXPECT_FALSE(hud->gamePaused);
    EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), 1);
    EXPECT_TRUE(hud->pauseIcon->activeSelf());

    // Losing the focus again while paused leaves the panel open.
    Click("PauseBtn");
    Seconds(0.5);
    ASSERT_TRUE(hud->gamePaused);
    Engine::Screen::SetFocus(false);
    Seconds(0.5);
    EXPECT_TRUE(hud->gamePaused);
    EXPECT_TRUE(PausePanelUp());
}

TEST_F(FocusPauseTest, ALevelAlreadyWonIsNotPausedOverItsPanel) {
    OpenLevel(1);
    CollectStarsAndFinish(0);
    for (int i = 0; i < 1200 && !hud->lcHolderGrp->gameObject().activeInHierarchy(); ++i) Frame();
    ASSERT_TRUE(manager->Won());
    ASSERT_TRUE(hud->lcHolderGrp->gameObject().activeInHierarchy()) << "the level-complete panel is up";
    Engine::Screen::SetFocus(false);
    Seconds(0.5);
    EXPECT_FALSE(hud->gamePaused);
    EXPECT_FALSE(PausePanelUp());
}

}  // namespace
