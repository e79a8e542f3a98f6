/*
 * Checks the HUD by running it as the game does: the template is instantiated in a fresh scene,
 * buttons are tapped or clicked through the input path, and the results are read from public
 * fields after a chosen stretch of frames. A listener in the fixture records every raised action
 * and answers Pause, Resume and Mute by changing the time scale or the mute flag, so the HUD meets
 * the state a level would leave it in. Time scale, mixer and haptics observer are reached through
 * global accessors, so set-up and tear-down bracket each test with resets. Panel slides run on
 * real time, whereas the HUD fade and the grip flash run on game time, and the waits between
 * checks are chosen around those two clocks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Script.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "ui/UIManager.h"

using namespace Engine;
using Vintrel::ButtonAction;
using Vintrel::LevelInfo;
using Vintrel::PlayerData;
using Vintrel::UIManager;
namespace Pointer = TestSupport::Pointer;

namespace {

/// The game's HUD (its template) in a scene of its own, past its first frame, with a stand-in for
/// the level manager that records every action and does what a level does on pause and mute.
class UIManagerTest : public TestSupport::EngineTest {
protected:
    // The base set-up comes first because the scene, clock and loop belong to the engine it
    // starts. The mixer is reset before the HUD exists so that a volume left by an earlier test
    // can't show up in Master(). A failed ASSERT here makes gtest skip the test body, so tests may
    // use ui without checking it.
    void SetUp() override {
        EngineTest::SetUp();
        MasterMixer().Reset();
        Scene& scene = NewScene();
        GameObject* root = SceneLoader::InstantiateTemplate("templates/HUD.json", scene, nullptr);
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<UIManager>();
        ASSERT_NE(ui, nullptr);
        // The action is recorded before it is acted on, so the order in actions is the order of
        // raising. The time scale really drops to 0 on Pause, which is what proves that the pause
        // panel does not depend on game time. Mute flips the player's flag first and then hands
        // the new value back to the HUD, because the button itself only raises the action.
        listener = UIManager::SubscribeOnButtonPressed([this](ButtonAction a) {
            actions.push_back(a);
            if (a == ButtonAction::Pause) Time().SetTimeScale(0);
            if (a == ButtonAction::Resume) Time().SetTimeScale(1);
            if (a == ButtonAction::Mute) {
                data.Mute = !data.Mute;
                ui->UpdateMuteStatus(data.Mute);
            }
        });
        // Only the "rumble" kind is kept, with its length in milliseconds. The std::string
        // conversion makes this a comparison of text; comparing two const char pointers would
        // compare addresses.
        Haptics::SetObserver([this](const char* kind, int ms) {
            if (std::string(kind) == "rumble") rumbles.push_back(ms);
        });
        Pointer::Frame();  // first frame: measures the panels and wires the buttons
    }
    // The haptics observer captures this fixture, so it is removed before the fixture goes away.
    // The base tear-down runs last because the mixer is still used above it.
    void TearDown() override {
        Haptics::SetObserver(nullptr);
        MasterMixer().Reset();
        EngineTest::TearDown();
    }

    /// A finger pressing and lifting at the centre of a button, where the last frame put it.
    void Tap(const Component* c) {
        // One frame runs first so that a panel moved or shown since the last frame has its current
        // rectangle. The centre is then the corner plus half the size: x 100 with width 40 gives
        // 120.
        Pointer::Frame();
        Rect r = c->GetComponent<RectTransform>()->ScreenRect();
        Pointer::Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    /// A scripted click by object name, as the headless app runs it (input first, then the frame).
    void Click(const std::string& name, double seconds = 0.05) {
        // The name is pasted unescaped between two pieces of JSON, so "PauseBtn" becomes {"at": 0,
        // "click": "PauseBtn"}; a name containing a quote would not parse. A failed ASSERT leaves
        // only this helper, and the calling test carries on.
        std::string error;
        auto script = ParseScript(R"({"at": 0, "click": ")" + name + "\"}", &error);
        ASSERT_TRUE(script) << error;
        ScriptPlayer player(std::move(*script));
        double start = Time().RealTimeSinceStart(), end = start + seconds;
        // The script gets time relative to the start of the call, so its entry at 0 is due in the
        // first pass. At least one frame runs for any positive duration, and the remaining passes
        // let the click finish and the panel begin to move.
        while (Time().RealTimeSinceStart() < end) {
            Input::NewFrame();
            player.Update(Time().RealTimeSinceStart() - start);
            Loop().Frame(Pointer::FrameDt);
        }
    }
    // Uses the same frame length as the pointer helpers, so waits and taps advance the clocks in
    // equal steps.
    void Run(double seconds) { StepSeconds(seconds, Pointer::FrameDt); }
    float Master() const { return MasterMixer().Get("MasterVolume"); }
    // Null counts as hidden. The hierarchy is consulted, so an active button under a closed panel
    // is hidden too; tests that care about the object's own switch read activeSelf() instead.
    static bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // 0 is the resting place on screen and -panelHeight is the parked place below it, so the value
    // rises while the panel opens.
    float PauseY() const { return ui->pauseHolder->anchoredPosition.y; }

    // Points into the scene's HUD object, which owns the component. It dangles once that object is
    // destroyed.
    UIManager* ui = nullptr;
    // Init keeps the address of this record, so it has to live as long as the HUD uses it; as a
    // fixture member it does.
    PlayerData data;
    std::vector<ButtonAction> actions;
    std::vector<int> rumbles;
    Connection listener;
};

// Nothing has been tapped or initialised yet, so these are the values the first frame alone
// leaves. The advert buttons are checked by their own switch, because their panels are closed and
// would hide them anyway.
TEST_F(UIManagerTest, FirstFrameMeasuresThePanelsAndHidesTheAdvertOffers) {
    EXPECT_FLOAT_EQ(ui->panelHeight, 1920) << "the pause group fills the 1080 x 1920 canvas";
    EXPECT_TRUE(ui->canPause);
    EXPECT_FALSE(ui->gamePaused);
    EXPECT_FALSE(ui->goAdBtn->gameObject().activeSelf());
    EXPECT_FALSE(ui->lcAdBtn->gameObject().activeSelf());
    EXPECT_FALSE(ui->coinDoubleExplaination->activeSelf());
    EXPECT_FALSE(Shown(ui->pauseHolderGrp.Get()));
    EXPECT_FALSE(Shown(ui->goHolderGrp.Get()));
    EXPECT_FALSE(Shown(ui->lcHolderGrp.Get()));
    EXPECT_TRUE(Shown(ui->hudGrp.Get()));
}

// --- Every button, pressed by a finger, raises its action once ----------------------------------

enum class Opened { Hud, Pause, GameOver, LevelComplete };
// The button is a pointer to member because the cases are built when the tests are registered,
// long before any UIManager exists. It is bound to the live HUD inside the test.
struct ButtonCase {
    const char* name;
    Opened screen;
    Ref<Button> UIManager::*button;
    ButtonAction action;
};
// gtest finds this by argument lookup and prints the case name in failure messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class UIManagerButtonTest : public UIManagerTest, public ::testing::WithParamInterface<ButtonCase> {};

// Each case opens the screen that holds its button, waits for it to become usable, forgets what
// opening it recorded, and then taps. Comparing whole vectors catches a missing, doubled or wrong
// action in one check.
TEST_P(UIManagerButtonTest, ATapRaisesTheButtonsActionOnceWithPressFeedback) {
    const ButtonCase& c = GetParam();
    switch (c.screen) {
        case Opened::Hud:
            break;
        case Opened::Pause:
            ui->Pause();
            break;
        case Opened::GameOver:
            // The revive button is hidden after the first frame, so it must be enabled here or the
            // GameOverRevive case would have nothing to tap. The double coins button below needs
            // the same.
            ui->EnableContinueButton(true);
            ui->GameOver(0, 0);
            break;
        case Opened::LevelComplete:
            ui->EnableDoubleCoinsButton();
            ui->LevelComplete(2, 0);
            break;
    }
    // Longer than the 0.35 s within which the other tests find the slides finished. It also works
    // with the time scale at 0, since the panels move on real time.
    Run(0.4);  // panels open and become usable
    actions.clear();
    rumbles.clear();

    // The member pointer is applied to this test's HUD, giving the Ref, and Get() yields the
    // component to tap.
    Tap((ui->*c.button).Get());
    Run(0.1);
    EXPECT_EQ(actions, std::vector<ButtonAction>{c.action});
    // The braces make a vector with one element of value 30, not one with 30 elements, so a second
    // rumble fails the check.
    EXPECT_EQ(rumbles, std::vector<int>{30}) << "the standard press feedback follows the action";
}

// The last argument turns each case name into the test's suffix, so names must be unique and hold
// only letters, digits or underscores. Similar buttons need not share an action: retry on the game
// over panel raises Restart, while restart on the pause panel raises PauseRestart.
INSTANTIATE_TEST_SUITE_P(
    AllButtons, UIManagerButtonTest,
    ::testing::Values(
        ButtonCase{"HudPause", Opened::Hud, &UIManager::pauseBtn, ButtonAction::Pause},
        ButtonCase{"HudFeedback", Opened::Hud, &UIManager::feedbackBtn, ButtonAction::Feedback},
        ButtonCase{"PauseResume", Opened::Pause, &UIManager::resumeBtn, ButtonAction::Resume},
        ButtonCase{"PauseRestart", Opened::Pause, &UIManager::restartBtn, ButtonAction::PauseRestart},
        ButtonCase{"PauseExit", Opened::Pause, &UIManager::exitBtn, ButtonAction::Exit},
        ButtonCase{"PauseMute", Opened::Pause, &UIManager::pauseMuteBtn, ButtonAction::Mute},
        ButtonCase{"GameOverRetry", Opened::GameOver, &UIManager::goRetryBtn, ButtonAction::Restart},
        ButtonCase{"GameOverExit", Opened::GameOver, &UIManager::goExitBtn, ButtonAction::Exit},
        ButtonCase{"GameOverMute", Opened::GameOver, &UIManager::goMuteBtn, ButtonAction::Mute},
        ButtonCase{"GameOverRevive", Opened::GameOver, &UIManager::goAdBtn, ButtonAction::Continue},
        ButtonCase{"GameOverFeedback", Opened::GameOver, &UIManager::goFeedbackBtn, ButtonAction::Feedback},
        ButtonCase{"LevelCompleteNext", Opened::LevelComplete, &UIManager::lcNextBtn, ButtonAction::Next},
        ButtonCase{"LevelCompleteExit", Opened::LevelComplete, &UIManager::lcExitBtn, ButtonAction::Exit},
        ButtonCase{"LevelCompleteMute", Opened::LevelComplete, &UIManager::lcMuteBtn, ButtonAction::Mute},
        ButtonCase{"LevelCompleteDouble", Opened::LevelComplete, &UIManager::lcAdBtn, ButtonAction::DoubleCoins},
        ButtonCase{"LevelCompleteFeedback", Opened::LevelComplete, &UIManager::lcFeedbackBtn, ButtonAction::Feedback}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The connection is cut twice, by itself and through the manager, so unsubscribing a connection
// that is already dead is covered too. The button methods are then called directly, and getting
// past them is the real check.
TEST_F(UIManagerTest, RaisingWithNoListenerDoesNothing) {
    listener.Disconnect();
    UIManager::UnsubscribeOnButtonPressed(listener);
    ui->FeedbackBtn();
    ui->Restart();
    EXPECT_TRUE(actions.empty());
}

// --- Pause panel on real time ------------------------------------------------------------------

TEST_F(UIManagerTest, ThePausePanelSlidesInAndOutWhileTimeIsFrozen) {
    // Kept very short so that the first reading catches the panel near its starting place.
    Click("PauseBtn", 0.02);
    ASSERT_EQ(actions, std::vector<ButtonAction>{ButtonAction::Pause});
    // Read after the pause has taken effect; from here until Resume the game clock must stay on
    // this exact value.
    double gameTime = Time().Time();
    EXPECT_EQ(Time().TimeScale(), 0);
    EXPECT_TRUE(ui->gamePaused);
    EXPECT_TRUE(Shown(ui->pauseHolder.Get()));
    EXPECT_LT(PauseY(), -1000) << "starts below the screen";
    EXPECT_FALSE(ui->pauseHolderGrp->interactable) << "its buttons wait until it has arrived";

    Run(0.13);
    // About 0.15 s have passed since the click. The bounds are wide because they need to show only
    // that the panel is between its two ends, whatever the easing curve.
    EXPECT_GT(PauseY(), -1920);
    EXPECT_LT(PauseY(), -10) << "moving on real time, halfway";
    EXPECT_GT(ui->pauseHolderGrp->alpha, 0.1f);
    EXPECT_LT(ui->pauseHolderGrp->alpha, 0.95f);
    actions.clear();
    Tap(ui->resumeBtn.Get());
    EXPECT_TRUE(actions.empty()) << "the panel's own buttons are not usable while it opens";

    // Together with the earlier waits this goes past the end of the slide, so position and alpha
    // can be compared with their final values.
    Run(0.25);
    EXPECT_FLOAT_EQ(PauseY(), 0);
    EXPECT_FLOAT_EQ(ui->pauseHolderGrp->alpha, 1);
    EXPECT_TRUE(ui->pauseHolderGrp->interactable);
    EXPECT_DOUBLE_EQ(Time().Time(), gameTime) << "the game clock never moved";

    Click("ResumeBtn", 0.02);
    ASSERT_EQ(actions, std::vector<ButtonAction>{ButtonAction::Resume});
    EXPECT_FALSE(ui->gamePaused);
    EXPECT_FALSE(ui->canPause);
    // The listener has just set the scale back to 1 on Resume, so it is forced to 0 again to take
    // game time out of the closing slide.
    Time().SetTimeScale(0);  // still frozen: the slide out runs on real time too
    Run(0.1);
    // canPause is still false here, so the tap adds nothing and the list keeps its single Resume.
    Tap(ui->pauseBtn.Get());
    EXPECT_EQ(actions, std::vector<ButtonAction>{ButtonAction::Resume})
        << "a press during the closing slide is ignored";
    EXPECT_FALSE(ui->gamePaused);
    Run(0.25);
    EXPECT_FALSE(Shown(ui->pauseHolderGrp.Get()));
    EXPECT_FALSE(Shown(ui->pauseHolder.Get()));
    // Closed means parked one panel height down, which is where the next opening starts. The group
    // is made interactable again although it is hidden.
    EXPECT_FLOAT_EQ(PauseY(), -ui->panelHeight);
    EXPECT_TRUE(ui->canPause);
    EXPECT_TRUE(ui->pauseHolderGrp->interactable) << "ready for the next opening";
}

TEST_F(UIManagerTest, PausingAgainDuringTheOpeningSlideClosesAtOnce) {
    Tap(ui->pauseBtn.Get());
    Run(0.1);
    EXPECT_LT(PauseY(), -500) << "still rising";
    // The same button acts as a toggle: with the game already paused, the second press raises
    // Resume and starts closing.
    Tap(ui->pauseBtn.Get());
    EXPECT_EQ(actions, (std::vector<ButtonAction>{ButtonAction::Pause, ButtonAction::Resume}));
    EXPECT_FALSE(ui->canPause);
    // The panel was still below -500 a moment ago, so a value above -200 shows that it jumped to
    // its resting place before sliding down.
    EXPECT_GT(PauseY(), -200) << "the closing slide starts from the resting place (one frame ago)";
    // Long enough for both the closing slide and the abandoned opening to have ended, so a
    // leftover completion of the opening would show here.
    Run(0.35);
    EXPECT_FALSE(Shown(ui->pauseHolderGrp.Get())) << "the interrupted opening does not bring it back";
    EXPECT_TRUE(ui->canPause);
    EXPECT_FALSE(ui->gamePaused);
}

// --- Set-up, counters, panels ------------------------------------------------------------------

TEST_F(UIManagerTest, InitShowsTheRecordTheGripsAndTheLevelNumber) {
    data.StarsEarned = 125;
    data.FXVolume = -12;
    data.MusicVolume = -20;
    LevelInfo level;
    // Level indexes count from zero and the labels from one: 0 reads "Level 1", and 11 further
    // down reads "Level 12".
    level.levelIndex = 0;
    ui->Init(data, &level, 3);
    EXPECT_EQ(ui->data, &data);
    EXPECT_EQ(ui->gripsNumberTxt->text, "3");
    EXPECT_EQ(ui->starTxt->text, "125");
    EXPECT_EQ(ui->lcCoinTxt->text, "125");
    for (const auto* label : {ui->pauseLevelTxt.Get(), ui->goLevelTxt.Get(), ui->lcLevelTxt.Get()}) {
        EXPECT_EQ(label->text, "Level 1");
        EXPECT_TRUE(label->gameObject().activeSelf());
    }
    // Init passes the saved volumes on to the mixer. The master stays at 0 because the mute flag
    // is not set.
    EXPECT_FLOAT_EQ(MasterMixer().Get("FXVolume"), -12);
    EXPECT_FLOAT_EQ(MasterMixer().Get("BGMVolume"), -20);
    EXPECT_FLOAT_EQ(Master(), 0);
    EXPECT_FALSE(ui->pauseMuteIndicator->activeSelf());

    level.levelIndex = 11;
    // A second Init on the same HUD must replace the earlier texts, not keep them.
    ui->Init(data, &level, 5);
    EXPECT_EQ(ui->goLevelTxt->text, "Level 12");
}

TEST_F(UIManagerTest, InitWithoutALevelHidesTheLevelLinesAndAppliesMute) {
    data.Mute = true;
    // A null level is allowed and switches off the three level labels. The mute flag is applied in
    // the same call, taking the master to -80.
    ui->Init(data, nullptr, 0);
    EXPECT_EQ(ui->gripsNumberTxt->text, "0");
    EXPECT_FALSE(ui->pauseLevelTxt->gameObject().activeSelf());
    EXPECT_FALSE(ui->goLevelTxt->gameObject().activeSelf());
    EXPECT_FALSE(ui->lcLevelTxt->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Master(), -80);
    // All three panels are closed, so only each indicator's own switch can tell whether it was
    // marked.
    EXPECT_TRUE(ui->pauseMuteIndicator->activeSelf());
    EXPECT_TRUE(ui->goMuteIndicator->activeSelf());
    EXPECT_TRUE(ui->lcMuteIndicator->activeSelf());
}

TEST_F(UIManagerTest, TheGripCounterShakesAndFlashesRedOnGameTime) {
    Vec2 rest = ui->gripsHolder->anchoredPosition;
    ui->UpdateGripNumber(4, false);
    EXPECT_EQ(ui->gripsNumberTxt->text, "4");
    Run(0.05);
    EXPECT_NE(ui->gripsHolder->anchoredPosition, rest) << "shaking";
    // Going from white to red leaves the red channel at 1 and lowers green, so green is the
    // channel that shows progress.
    EXPECT_GT(ui->gripImg->color.r, 0.99f);
    EXPECT_LT(ui->gripImg->color.g, 0.9f) << "turning red";
    // Brings the total to 0.2 s, where the shake has ended and the flash is at its reddest.
    Run(0.15);
    EXPECT_EQ(ui->gripsHolder->anchoredPosition, rest) << "the shake ends where it began";
    EXPECT_LT(ui->gripsNumberTxt->color.g, 0.05f) << "red at 0.2 s";
    Run(0.25);
    EXPECT_EQ(ui->gripImg->color, Color::White()) << "back to white by 0.4 s";
    EXPECT_EQ(ui->gripsNumberTxt->color, Color::White());

    // Quick misses: each shake starts from the resting place, not from where the last one was.
    ui->UpdateGripNumber(3, false);
    // Interrupts the first shake well before its 0.2 s are over. If the second took the displaced
    // position as its origin, the holder would end away from rest.
    Run(0.03);
    ui->UpdateGripNumber(2, false);
    Run(0.5);
    EXPECT_EQ(ui->gripsHolder->anchoredPosition, rest);
    EXPECT_EQ(ui->gripsNumberTxt->text, "2");

    // On game time: frozen, the flash waits.
    Time().SetTimeScale(0);
    ui->UpdateGripNumber(1, false);
    // The number is written at once, while the colour would have gone through its whole flash by
    // now if it ran on real time.
    Run(0.5);
    EXPECT_EQ(ui->gripsNumberTxt->text, "1");
    EXPECT_EQ(ui->gripImg->color, Color::White()) << "nothing moved while frozen";
}

TEST_F(UIManagerTest, TheStarTotalIsWrittenOnTheHudAndTheLevelCompletePanel) {
    ui->UpdateStarNumber(125);
    EXPECT_EQ(ui->starTxt->text, "125");
    EXPECT_EQ(ui->lcCoinTxt->text, "125");
    ui->UpdateStarNumber(0);
    EXPECT_EQ(ui->starTxt->text, "0");
}

TEST_F(UIManagerTest, LevelCompleteShowsTheLevelsStarsAndFadesTheHudOnGameTime) {
    ui->UpdateStarNumber(132);
    ui->LevelComplete(7, 0);
    EXPECT_EQ(ui->coinDoubleTxt->text, "+ 0") << "counts up once the panel has arrived";
    EXPECT_EQ(ui->lcCoinTxt->text, "132");
    EXPECT_TRUE(Shown(ui->lcHolderGrp.Get()));
    EXPECT_FLOAT_EQ(ui->hudGrp->alpha, 1);
    // Enough for the panel's slide and the HUD fade alike, as the time scale is still 1 and both
    // clocks agree.
    Run(0.35);
    EXPECT_FLOAT_EQ(ui->lcHolder->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(ui->hudGrp->alpha, 0);
    EXPECT_TRUE(ui->lcHolderGrp->interactable);
    EXPECT_FALSE(ui->gamePaused) << "the end panels leave the pause state alone";
    // Three steps plus a small margin, so that rounding in the frame times can't leave the third
    // star uncounted.
    Run(ui->starCountStep * 3 + 0.01);
    EXPECT_EQ(ui->coinDoubleTxt->text, "+ 3") << "one step at a time";
    Run(2.0);
    EXPECT_EQ(ui->coinDoubleTxt->text, "+ 7") << "and no further than the level's stars";
    EXPECT_EQ(ui->CountedStars(), 7);

    // In slow motion the HUD fade stretches, the panel does not.
    ui->GameOver(0, 0);
    Time().SetTimeScale(0.1f);
    // At a tenth of the speed, 0.35 s of real time are only 0.035 s of game time. The panel has
    // arrived, while the fade has barely begun. The HUD was at alpha 0 before, so a value above
    // 0.5 also shows that the fade starts over.
    Run(0.35);
    EXPECT_FLOAT_EQ(ui->goHolder->anchoredPosition.y, 0);
    EXPECT_GT(ui->hudGrp->alpha, 0.5f);
}

TEST_F(UIManagerTest, GameOverOpensAndAReviveClosesIt) {
    ui->EnableContinueButton(false);
    ui->GameOver(0, 0);
    EXPECT_FALSE(ui->goAdBtn->gameObject().activeSelf()) << "no hold to come back to";
    Run(0.35);
    EXPECT_FLOAT_EQ(ui->hudGrp->alpha, 0);
    EXPECT_TRUE(Shown(ui->goHolder.Get()));

    // Enabling works on a panel that is already open, with no need to reopen it.
    ui->EnableContinueButton(true);
    EXPECT_TRUE(Shown(ui->goAdBtn.Get()));
    Tap(ui->goAdBtn.Get());
    EXPECT_EQ(actions, std::vector<ButtonAction>{ButtonAction::Continue});
    EXPECT_TRUE(Shown(ui->goAdBtn.Get())) << "the revive button stays";

    ui->CloseGameOverPanel();
    // Closing does not snap the HUD back: its alpha is still 0 right after the call and climbs to
    // 1 over the following frames.
    EXPECT_FLOAT_EQ(ui->hudGrp->alpha, 0);
    Run(0.35);
    EXPECT_FLOAT_EQ(ui->hudGrp->alpha, 1);
    EXPECT_FALSE(Shown(ui->goHolderGrp.Get()));
    EXPECT_TRUE(ui->canPause);
}

TEST_F(UIManagerTest, TheDoubleStarsOfferHidesBeforeTheActionIsRaised) {
    ui->EnableDoubleCoinsButton();
    ui->LevelComplete(3, 0);
    Run(0.35);
    EXPECT_TRUE(Shown(ui->lcAdBtn.Get()));
    EXPECT_TRUE(Shown(ui->coinDoubleExplaination));
    bool hiddenWhenRaised = false;
    // A second subscriber looks at the offer from inside the raise. Checking after the tap could
    // not tell whether the hiding came before or after the action.
    Connection check = UIManager::SubscribeOnButtonPressed([&](ButtonAction a) {
        if (a == ButtonAction::DoubleCoins)
            hiddenWhenRaised = !ui->lcAdBtn->gameObject().activeSelf() && !ui->coinDoubleExplaination->activeSelf();
    });
    Tap(ui->lcAdBtn.Get());
    EXPECT_EQ(actions, std::vector<ButtonAction>{ButtonAction::DoubleCoins});
    EXPECT_TRUE(hiddenWhenRaised);
    // Taps the same place again; the hidden button must not receive it, so the count stays at 1.
    Tap(ui->lcAdBtn.Get());
    EXPECT_EQ(std::count(actions.begin(), actions.end(), ButtonAction::DoubleCoins), 1)
        << "a hidden offer cannot be taken twice";
}

TEST_F(UIManagerTest, TheLevelCompleteCardGrowsForTheOfferAndShrinksBackWhenItGoes) {
    ASSERT_NE(ui->lcCard.Get(), nullptr);
    // The height before any offer is the reference for both the growing and the shrinking.
    const float plain = ui->lcCard->rect().height;
    ui->LevelComplete(3, 0);
    Run(0.35);
    EXPECT_FLOAT_EQ(ui->lcCard->rect().height, plain) << "no room kept for an offer not made";
    ui->EnableDoubleCoinsButton();
    // Read with no frame in between, so the card must be resized within the call itself.
    EXPECT_FLOAT_EQ(ui->lcCard->rect().height, plain + ui->lcOfferHeight);
    // The offer's rows sit inside the card.
    Rect card = ui->lcCard->ScreenRect();
    for (const Component* c :
         {static_cast<const Component*>(ui->lcAdBtn.Get()), static_cast<const Component*>(ui->lcNextBtn.Get())}) {
        Rect r = c->gameObject().GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.y, card.y);
        EXPECT_LE(r.y + r.height, card.y + card.height);
    }
    // Taking the offer hides its rows, and the card must give back exactly the height it had
    // added.
    Tap(ui->lcAdBtn.Get());
    EXPECT_FLOAT_EQ(ui->lcCard->rect().height, plain) << "no empty band once the offer is taken";
}

TEST_F(UIManagerTest, TheMuteButtonsSilenceTheMasterAndMarkEveryPanel) {
    ui->Init(data, nullptr, 3);
    // Opened directly, since only the mute button is under test. The tap then goes from button to
    // action to the fixture's listener, which flips the flag and calls UpdateMuteStatus, and that
    // sets the mixer and the marks.
    ui->Pause();
    Run(0.35);
    actions.clear();
    Tap(ui->pauseMuteBtn.Get());
    EXPECT_TRUE(data.Mute);
    EXPECT_FLOAT_EQ(Master(), -80);
    EXPECT_TRUE(ui->pauseMuteIndicator->activeSelf());
    EXPECT_TRUE(ui->goMuteIndicator->activeSelf());
    EXPECT_TRUE(ui->lcMuteIndicator->activeSelf());

    Tap(ui->pauseMuteBtn.Get());
    EXPECT_FALSE(data.Mute);
    EXPECT_FLOAT_EQ(Master(), 0);
    EXPECT_FALSE(ui->pauseMuteIndicator->activeSelf());
    EXPECT_FALSE(ui->goMuteIndicator->activeSelf());
    EXPECT_FALSE(ui->lcMuteIndicator->activeSelf());
    EXPECT_EQ(actions, (std::vector<ButtonAction>{ButtonAction::Mute, ButtonAction::Mute}));
}

TEST_F(UIManagerTest, AGoneHudGoesQuietly) {
    Tap(ui->pauseBtn.Get());
    Run(0.1);
    // Destroys the HUD in the middle of its opening slide, so tweens are certainly running. The ui
    // pointer must not be used after this.
    Scenes().Destroy(&ui->gameObject());
    // Pause has set the time scale to 0, but the slide runs on real time and would reach its
    // completion within this wait.
    Run(0.5);  // the panel's slide and its completion must not reach the freed objects
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "the HUD's tweens die with their targets";
}

}  // namespace
