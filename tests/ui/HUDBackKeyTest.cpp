// Escape and Android's Back in a climbing level: the panel on top goes back, as its own button
// would (pause: resume; game over and level complete, with or without the double-stars offer:
// exit), a tip banner is dismissed, a pop-up over a panel closes before the panel, and with
// nothing open the key pauses the climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/LevelManager.h"
#include "support/LevelFixture.h"
#include "ui/BackKeyClose.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"

using Vintrel::ButtonAction;

namespace {

// What Open puts on the screen before the key is pressed. Every value has one row in the suite
// below.
enum class Shown { Nothing, Pause, GameOver, LevelComplete, DoubleStars, Tip, PopUpOverGameOver };

struct BackCase {
    const char* name;
    Shown shown;
    const char* key;
        /// The action the press raises (none for a tip or a pop-up).
    std::optional<ButtonAction> action;
    // Compared in the Nothing, Pause and Tip cases. The other rows are judged by the scene they
    // leave for or by the panel that stays.
    bool pausedAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class HUDBackKeyTest : public TestSupport::LevelFixture, public ::testing::WithParamInterface<BackCase> {
protected:
    // Gives the press and the release a frame each, with a new input frame begun before either, so
    // the key is down for one frame of the loop.
    void PressBack(const char* key) {
        Engine::Input::NewFrame();
        Engine::Input::KeyDown(key);
        Engine::Loop().Frame(1.0f / 120.0f);
        Engine::Input::NewFrame();
        Engine::Input::KeyUp(key);
        Frame();
    }
    // Runs up to 960 frames and looks at the scene before each, returning as soon as the title is
    // active and false when the frames run out.
    bool LeftForTheTitle() {
        for (int i = 0; i < 120 * 8; ++i) {
            if (ActiveScene() == "Title") return true;
            Frame();
        }
        return false;
    }
    // A missing group counts as not up, and so does one whose parent is inactive.
    bool Up(const Engine::CanvasGroup* group) const { return group && group->gameObject().activeInHierarchy(); }
    bool TipShown() const {
        return Vintrel::TipsManager::Instance && Vintrel::TipsManager::Instance->tipsCanvasGroup &&
               Vintrel::TipsManager::Instance->tipsCanvasGroup->gameObject().activeInHierarchy();
    }
    // Brings the HUD to the wanted state by calling it directly, without playing the level to its
    // end; only the pause goes through its button.
    void Open(Shown shown) {
        switch (shown) {
            case Shown::Nothing:
                break;
            case Shown::Pause:
                Click("PauseBtn");
                break;
            case Shown::GameOver:
            case Shown::PopUpOverGameOver:
                hud->EnableContinueButton(true);
                hud->GameOver(0, 0);
                break;
            case Shown::LevelComplete:
                hud->LevelComplete(3, 0);
                break;
            case Shown::DoubleStars:
                // The same panel as in the case above, with the offer added on top, so the two
                // rows differ in nothing else.
                hud->LevelComplete(3, 0);
                hud->EnableDoubleCoinsButton();
                break;
            case Shown::Tip:
                Vintrel::TipsManager::Instance->ShowTip("Drag away from the hold and let go near the next one.", false);
                // Leaves a tip waiting behind the first. With a single tip, the later check that
                // the queue is empty would prove nothing.
                Vintrel::TipsManager::Instance->ShowTip("A second tip, waiting its turn.", false);
                break;
        }
        Seconds(0.8);  // every panel has arrived, the tip has slid in
        if (shown == Shown::PopUpOverGameOver) {
            // Shown after the panel's wait, so the pop-up is the later of the two and should take
            // the key first.
            Vintrel::PopUp::ShowPopUp("No video is ready right now. Try again in a moment.");
            Seconds(0.7);
        }
    }
};

TEST_P(HUDBackKeyTest, ThePanelOnTopGoesBackAsItsButtonWould) {
    const BackCase& c = GetParam();
    OpenLevel(1, [](Vintrel::PlayerData& p) { p.Tutorial = false; });
    std::vector<ButtonAction> actions;
    // The listener writes to `actions` by reference; the list is declared first, so it is
    // destroyed after the connection.
    Engine::Connection listening = Vintrel::UIManager::SubscribeOnButtonPressed([&](ButtonAction a) { actions.push_back(a); });
    Open(c.shown);
    ASSERT_NE(Vintrel::BackKeyClose::Top(), nullptr) << "something takes the key";
    if (c.shown == Shown::Tip) {
        ASSERT_TRUE(TipShown());
    }
    if (c.shown == Shown::PopUpOverGameOver) {
        ASSERT_TRUE(Vintrel::PopUp::i && Vintrel::PopUp::i->IsShown());
    }
    // Opening a panel can raise actions too, as a click on the pause button may, so the list is
    // emptied to hold what the key alone causes.
    actions.clear();

    PressBack(c.key);
    if (c.action) {
        ASSERT_EQ(actions.size(), 1u) << "one press, one action";
        EXPECT_EQ(actions[0], *c.action) << Vintrel::ButtonActionName(actions[0]);
    } else {
        EXPECT_TRUE(actions.empty()) << "nothing under it went back";
    }
    switch (c.shown) {
        case Shown::Nothing:
        case Shown::Pause:
        case Shown::Tip:
            Seconds(0.6);
            // The flag, the panel and the clock have to agree. For a tip all three must show a
            // level still running, since the key went to the banner.
            EXPECT_EQ(hud->gamePaused, c.pausedAfter);
            EXPECT_EQ(Up(hud->pauseHolderGrp.Get()), c.pausedAfter);
            EXPECT_FLOAT_EQ(Engine::Time().TimeScale(), c.pausedAfter ? 0.0f : 1.0f);
            if (c.shown == Shown::Tip) {
                EXPECT_FALSE(TipShown()) << "the banner is gone";
                EXPECT_EQ(Vintrel::TipsManager::Instance->QueuedTips(), 0u) << "and the tips waiting with it";
            }
            break;
        case Shown::PopUpOverGameOver:
            Seconds(0.6);
            EXPECT_FALSE(Vintrel::PopUp::i->IsShown()) << "the pop-up closes first";
            EXPECT_TRUE(Up(hud->goHolderGrp.Get())) << "the panel under it stays";
            // Starts the count again, so that the single action expected next can come from the
            // second press alone.
            actions.clear();
            PressBack(c.key);
            ASSERT_EQ(actions.size(), 1u) << "the next press goes back from the panel";
            EXPECT_EQ(actions[0], ButtonAction::Exit);
            break;
        case Shown::DoubleStars:
        case Shown::GameOver:
        case Shown::LevelComplete:
            EXPECT_TRUE(LeftForTheTitle()) << "Back leaves the level like its exit button";
            break;
    }
}

// The rows share out the two key names, Escape and AC Back. The last argument turns each row's
// name into part of the test's name, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Panels, HUDBackKeyTest,
    ::testing::Values(BackCase{"PlayingPauses", Shown::Nothing, "Escape", ButtonAction::Pause, true},
                      BackCase{"PauseResumes", Shown::Pause, "AC Back", ButtonAction::Resume, false},
                      BackCase{"GameOverExits", Shown::GameOver, "AC Back", ButtonAction::Exit, false},
                      BackCase{"LevelCompleteExits", Shown::LevelComplete, "Escape", ButtonAction::Exit, false},
                      BackCase{"DoubleStarsExits", Shown::DoubleStars, "AC Back", ButtonAction::Exit, false},
                      BackCase{"TipDismissed", Shown::Tip, "Escape", std::nullopt, false},
                      BackCase{"PopUpOverGameOverClosesFirst", Shown::PopUpOverGameOver, "AC Back", std::nullopt,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
