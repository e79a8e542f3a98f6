// Every modal the match can show, in the landscape window of the match (960 x 540): its buttons
// lie inside the screen, and Escape (Android's Back) closes it. Also writes the landscape
// screenshots badminton-pause, badminton-won, badminton-lost, badminton-feedback and
// badminton-advert (to CRAGLINE_SCREENSHOTS when set).
#include <gtest/gtest.h>

#include <string>

#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "support/BadmintonGame.h"
#include "support/LayoutCheck.h"
#include "ui/BackKeyClose.h"

using Vintrel::Difficulty;

namespace {

// The tests work on the whole match: a panel is opened through the game's own buttons or score,
// found by the name of its object, measured in screen pixels and then closed with a key. Closing
// is proved by searching for the same name again and finding nothing shown.
class BadmintonPanelsTest : public TestSupport::BadmintonGame {
protected:
    /// The first object named `name` that is shown, in any loaded scene (the form and the
    /// adverts live on the persistent root).
    Engine::GameObject* ShownObject(const std::string& name) const {
        // Scenes are taken in loading order and each root is searched depth first, so when two
        // shown objects share a name the earlier one is returned.
        for (Engine::Scene* scene : Engine::Scenes().LoadedScenes())
            for (Engine::GameObject* root : scene->RootObjects()) {
                Engine::GameObject* hit = Search(root, name);
                if (hit) return hit;
            }
        return nullptr;
    }
    static Engine::GameObject* Search(Engine::GameObject* go, const std::string& name) {
        // An inactive object ends the search of its whole branch. A hidden panel is therefore
        // never returned, and a hidden object cannot mask a shown one with the same name further
        // on.
        if (!go->activeInHierarchy()) return nullptr;
        if (go->name == name) return go;
        for (Engine::Transform* child : go->transform().Children())
            if (Engine::GameObject* hit = Search(&child->gameObject(), name)) return hit;
        return nullptr;
    }
    /// Every shown button of `modal` lies inside the window; returns how many there are.
    int ExpectButtonsInside(Engine::GameObject& modal) {
        int n = 0;
        // The loop drops buttons that are switched off and those without a RectTransform, so the
        // count covers only buttons that were really measured. Callers demand a minimum count,
        // because a panel with no buttons would otherwise pass without any check.
        for (Engine::Button* b : modal.GetComponentsInChildren<Engine::Button>()) {
            if (!b->gameObject().activeInHierarchy()) continue;
            auto* rect = b->gameObject().GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            Engine::Rect r = rect->ScreenRect();
            EXPECT_GE(r.x, 0) << b->gameObject().name << " of " << modal.name;
            EXPECT_GE(r.y, 0) << b->gameObject().name << " of " << modal.name;
            // The right and bottom edges may pass the window by half a pixel, which leaves room
            // for rounding: 960.4 passes and 961 fails. The left and top edges get no such slack.
            EXPECT_LE(r.x + r.width, Engine::Screen::Width() + 0.5f) << b->gameObject().name << " of " << modal.name;
            EXPECT_LE(r.y + r.height, Engine::Screen::Height() + 0.5f) << b->gameObject().name << " of " << modal.name;
            ++n;
        }
        return n;
    }
    // The key goes down after NewFrame, so that the one stepped frame sees it as newly pressed. A
    // panel opened by the same press would not see it again.
    void PressBack(const char* key = "Escape") {
        Engine::Input::NewFrame();
        Engine::Input::KeyDown(key);
        StepFrames(1);
        Engine::Input::NewFrame();  // the key counts in one frame only
        Engine::Input::KeyUp(key);
    }
    // Opens an easy match and makes sure of the window size first, since the tests' pixel limits
    // mean something only at 960 x 540.
    void OpenInLandscape() {
        OpenMatch(Difficulty::Easy, nullptr, true);
        ASSERT_EQ(Engine::Screen::Width(), 960);
        ASSERT_EQ(Engine::Screen::Height(), 540);
    }
};

TEST_F(BadmintonPanelsTest, ThePausePanelFitsAndEscapeResumes) {
    OpenInLandscape();
    ASSERT_TRUE(Click("PauseBtn"));
    Seconds(0.5);
    Engine::GameObject* pause = ShownObject("PausePanel");
    ASSERT_NE(pause, nullptr);
    // A time scale of 0 shows that the match stands still behind the panel. The check for 1 at the
    // end shows that Escape resumed the game and did not merely hide the panel.
    EXPECT_EQ(Engine::Time().TimeScale(), 0);
    EXPECT_GE(ExpectButtonsInside(*pause), 4);
    // The ribbon stays clear of the star counter above the card.
    Engine::Rect ribbon = ShownObject("Ribbon")->GetComponent<Engine::RectTransform>()->ScreenRect();
    Engine::Rect stars = ShownObject("StarsHolder")->GetComponent<Engine::RectTransform>()->ScreenRect();
    // Screen y grows downwards, so y plus height is the lower edge of the counter and the ribbon
    // must start at a larger y.
    EXPECT_GT(ribbon.y, stars.y + stars.height) << "the ribbon starts below the counters";
    Screenshot("badminton-pause");
    PressBack();
    Seconds(0.5);
    EXPECT_EQ(ShownObject("PausePanel"), nullptr);
    EXPECT_EQ(Engine::Time().TimeScale(), 1);
}

TEST_F(BadmintonPanelsTest, TheResultPanelsFitTheirTextsAndEscapeLeavesTheMatch) {
    for (bool playerWins : {true, false}) {
        SCOPED_TRACE(playerWins ? "won" : "lost");
        // Each outcome needs a match of its own, because the first pass ends in the Title scene.
        // SetUp and TearDown are called here on top of the calls gtest makes around the test, so
        // both must bear being run twice in a row.
        SetUp();
        OpenInLandscape();
        // The leading side has 4 points to 3 and needs one more to end the match. A shuttle
        // landing at x = 8.4 gives that point to the player, one at -8.4 gives it to the computer.
        manager->playerScore = playerWins ? 4 : 3;
        manager->aiScore = playerWins ? 3 : 4;
        ASSERT_TRUE(DropShuttleAt(playerWins ? 8.4f : -8.4f));
        Seconds(3.6);
        const char* name = playerWins ? "LevelCompletePanel" : "GameOverPanel";
        Engine::GameObject* panel = ShownObject(name);
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(ExpectButtonsInside(*panel), 4);
        Screenshot(playerWins ? "badminton-won" : "badminton-lost");
        // The other tests press Escape; this one sends the key name of the Back button, so both
        // names are covered.
        PressBack("AC Back");
        // The change of scene takes a while, so the test polls for up to 8 seconds and goes on as
        // soon as Title is the active scene.
        EXPECT_TRUE(RunUntil([] { return Engine::Scenes().GetActiveScene()->name == "Title"; }, 8))
            << "Back leaves the match like its exit button";
        TearDown();
    }
}

TEST_F(BadmintonPanelsTest, TheFeedbackFormFitsAndEscapeClosesIt) {
    OpenInLandscape();
    ASSERT_TRUE(Click("FeedbackBtn"));
    Seconds(0.5);
    Engine::GameObject* form = ShownObject("Form");
    ASSERT_NE(form, nullptr);
    // Every page, the five-choice one included, at full size: readable text, nothing off screen.
    auto expectPageFits = [&](const char* page) {
        // The trace names the page in each failure. An ASSERT that fails in here ends the check of
        // this page only, not the test.
        SCOPED_TRACE(page);
        EXPECT_GE(ExpectButtonsInside(*form), 2) << "Next and Close at least";
        ASSERT_NE(ShownObject("NextBtn"), nullptr);
        ASSERT_NE(ShownObject("CloseBtn"), nullptr);
        // Each layout problem becomes a failure of its own without stopping the loop, so one run
        // lists them all.
        for (const std::string& problem : TestSupport::LayoutProblems(*form, {.minTextPixels = 14}))
            ADD_FAILURE() << problem;
    };
    expectPageFits("first question");
    Screenshot("badminton-feedback");
    ASSERT_TRUE(Click("OptionBtn1"));
    ASSERT_TRUE(Click("NextBtn"));
    Seconds(0.2);
    // The option names count from 0, so OptionBtn4 is the fifth choice. This page is then left
    // without choosing anything: Next alone must lead on to the free text.
    EXPECT_NE(ShownObject("OptionBtn4"), nullptr) << "the second question's five choices";
    expectPageFits("five choices");
    ASSERT_TRUE(Click("NextBtn"));
    Seconds(0.2);
    EXPECT_NE(ShownObject("InputField"), nullptr);
    expectPageFits("free text");
    // Top names the object that will receive the next Back press. Checking it first tells a form
    // that ignores the key from one that never got it.
    ASSERT_NE(Vintrel::BackKeyClose::Top(), nullptr);
    EXPECT_EQ(Vintrel::BackKeyClose::Top()->gameObject().name, "Form") << "the form takes the key";
    PressBack();
    Seconds(0.5);
    EXPECT_EQ(ShownObject("Form"), nullptr);
    // With the form gone the HUD takes touches again.
    ASSERT_TRUE(Click("PauseBtn"));
    Seconds(0.5);
    EXPECT_NE(ShownObject("PausePanel"), nullptr);
}

TEST_F(BadmintonPanelsTest, AHouseAdvertFitsAndEscapeClosesItOnceItMayClose) {
    OpenInLandscape();
    EnableAdvertsNow();
    Vintrel::GameManager::i->ShowInterstitialAd(true);
    // The advert does not have to appear at once, so the test waits for it for up to 6 seconds.
    ASSERT_TRUE(RunUntil([this] { return ShownObject("HouseAdPanel") != nullptr; }, 6));
    Engine::GameObject* advert = ShownObject("HouseAdPanel");
    auto* creative = ShownObject("Creative")->GetComponent<Engine::RectTransform>();
    Engine::Rect r = creative->ScreenRect();
    EXPECT_GE(r.y, 0);
    // 540.5 is the window height of 540 plus the same half pixel of slack that the buttons get.
    EXPECT_LE(r.y + r.height, 540.5f) << "the advert's picture and text are on the screen";
    // The first Back comes too early and must be ignored. After 0.2 and another 3.2 seconds, 3.4
    // in all, the advert may be closed and the same key has to work.
    PressBack();
    Seconds(0.2);
    EXPECT_NE(ShownObject("HouseAdPanel"), nullptr) << "not before its close button shows";
    Seconds(3.2);
    // The buttons are counted only now, because the close button is not there from the start.
    EXPECT_GE(ExpectButtonsInside(*advert), 2);
    Screenshot("badminton-advert");
    PressBack();
    Seconds(0.2);
    EXPECT_EQ(ShownObject("HouseAdPanel"), nullptr);
}

}  // namespace
