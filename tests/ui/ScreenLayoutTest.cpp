// Every screen and modal of the game, drawn headless in a portrait (540 x 960) and a landscape
// (960 x 540) window: its buttons and texts lie inside the window and do not overlap, and in
// portrait no text is drawn below 14 px. Set CRAGLINE_SCREENSHOTS=DIR to keep the pictures
// ("layout-SCREEN-portrait.png", "layout-SCREEN-landscape.png").
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PersistentObject.h"
#include "core/SaveSystem.h"
#include "gameplay/LevelManager.h"
#include "shop/ShopManager.h"
#include "support/LayoutCheck.h"
#include "support/TitleGame.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/ToggleButton.h"
#include "ui/UIManager.h"

namespace {

// The test parameter. The name becomes part of the test names, for which gtest needs distinct
// values made of letters, digits or underscores, and it also ends up in screenshot names and
// failure messages.
struct Orientation {
    const char* name;
    int width, height;
};
// Found by gtest through argument-dependent lookup, so it must stay in the namespace of
// Orientation; without it gtest would print the raw bytes of the parameter.
void PrintTo(const Orientation& o, std::ostream* os) { *os << o.name; }
constexpr Orientation Portrait{"portrait", 540, 960};
constexpr Orientation Landscape{"landscape", 960, 540};

// Runs each test once per orientation. A test boots the title or a level, brings a screen up,
// steps the clock until its motion has settled and hands the root object to Check.
class ScreenLayoutTest : public TestSupport::TitleGame, public ::testing::WithParamInterface<Orientation> {
protected:
    bool UseOwnLevelTable() const override { return false; }

    void SetUp() override {
        TitleGame::SetUp();
        Vintrel::PlayerData player;
        // With the flag set, the start would lead to the tutorial and not to the title.
        player.Tutorial = false;
        player.UnlockedLevels = 3;
        player.StarsEarned = 40;
        // Written here because the tests boot the game in their own bodies, after SetUp, and the
        // start reads this record.
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    }
    // Resizes the SDL window and the engine's screen size together, so that what is drawn and what
    // is laid out agree, then runs a few frames for the layouts to follow.
    void Turn() {
        const Orientation& o = GetParam();
        SDL_SetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), o.width, o.height);
        Engine::Screen::SetSize(o.width, o.height);
        StepFrames(3);
    }
    void BootTitle() {
        ASSERT_TRUE(BootInto("Title"));
        Turn();
        StepSeconds(0.5);
    }
    void BootLevel() {
        // Must be set before Boot, as the start decides by it which level to open.
        Vintrel::GameManager::startLevelIndex = 1;
        ASSERT_TRUE(Boot());
        // Waits until the level manager exists and reports a set-up time of 0 or more; the pointer
        // is tested first because it stays null until the level loads. The cap of 2400 frames
        // keeps a level that never comes up from hanging the run.
        for (int i = 0; i < 2400 && !(Vintrel::LevelManager::i && Vintrel::LevelManager::i->SetUpRealTime() >= 0); ++i)
            StepFrames(1);
        ASSERT_NE(Vintrel::LevelManager::i, nullptr);
        hud = Vintrel::LevelManager::i->ui.Get();
        ASSERT_NE(hud, nullptr);
        StepSeconds(2.5);  // the transition screen goes
        Turn();
        StepSeconds(0.3);
    }
    Engine::GameObject* Persistent(const std::string& path) const {
        Engine::Transform* t = Vintrel::PersistentObject::instance->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    /// Screenshots the screen and checks the buttons and texts below `root` (and the pictures
    /// named in `solid`).
    void Check(const std::string& screen, Engine::GameObject* root, std::vector<std::string> solid = {}) {
        ASSERT_NE(root, nullptr) << screen;
        // Taken before the checks, so a picture of the screen exists even when they fail.
        Screenshot("layout-" + screen + "-" + GetParam().name);
        TestSupport::LayoutOptions options;
        // The width of 540 marks portrait. In landscape the minimum is 0, which no text can fall
        // below.
        options.minTextPixels = GetParam().width == 540 ? 14.0f : 0.0f;
        options.solidImages = std::move(solid);
        // A hidden or empty screen has no overlaps and no stray elements, so without this count it
        // would pass unnoticed.
        EXPECT_GE(TestSupport::LayoutElementCount(*root, options), 1) << screen << ": nothing of it is on screen";
        // Each problem is a non-fatal failure of its own, so one run reports all that were found
        // on the screen.
        for (const std::string& p : TestSupport::LayoutProblems(*root, options))
            ADD_FAILURE() << screen << " (" << GetParam().name << "): " << p;
    }

    Vintrel::UIManager* hud = nullptr;
};

TEST_P(ScreenLayoutTest, MainMenu) {
    BootTitle();
    Check("main-menu", Find("MainMenu"));
}

TEST_P(ScreenLayoutTest, LevelSelectBothTabs) {
    BootTitle();
    ASSERT_TRUE(Click("PlayBtn"));
    StepSeconds(0.6);
    Check("level-select", Find("LevelSelect"));
    ASSERT_TRUE(Click("TennisTab"));
    StepSeconds(0.3);
    Check("level-select-tennis", Find("LevelSelect"));
}

TEST_P(ScreenLayoutTest, LevelSelectWithTheLockedNotice) {
    BootTitle();
    ASSERT_TRUE(Click("PlayBtn"));
    StepSeconds(0.6);
    // Raised directly instead of by clicking a locked level, which keeps the test independent of
    // which levels are locked.
    Vintrel::TipsManager::Instance->ShowTip("Level Locked: finish the level before it first.", false);
    StepSeconds(0.8);
    // Takes the whole canvas as root, so more than the level select layout alone is judged while
    // the notice is up.
    Check("level-locked-tip", Find("Canvas"));
}

TEST_P(ScreenLayoutTest, Settings) {
    BootTitle();
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.5);
    Check("settings", Find("Settings"));
}

TEST_P(ScreenLayoutTest, ShopEveryTab) {
    BootTitle();
    ASSERT_TRUE(Click("ShopBtn"));
    StepSeconds(0.5);
    auto* shop = FindComponent<Vintrel::ShopManager>("Shop");
    ASSERT_NE(shop, nullptr);
    // The tabs come from the shop's own list, so a tab added there is covered without a change
    // here. The object's name serves both to click the tab and to name its screenshot, so the
    // names must differ.
    for (auto& tab : shop->categoriesBtns) {
        std::string name = tab->gameObject().name;
        ASSERT_TRUE(Click(name));
        StepSeconds(0.2);
        Check("shop-" + name, Find("Shop"));
    }
}

TEST_P(ScreenLayoutTest, VideoTutorial) {
    BootTitle();
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.4);
    ASSERT_TRUE(Click("HowToPlayBtn"));
    StepSeconds(2.2);
    Check("video-tutorial", Find("VideoTutorial"));
}

TEST_P(ScreenLayoutTest, PopUps) {
    BootTitle();
    struct Box {
        const char* name;
        std::string message, yes, no, heading;
    } boxes[] = {
        {"popup-confirm", "Buy Mountain Beanie hat for 120 stars?", "Yes", "No", "Confirmation"},
        {"popup-stars", "You need 85 more stars to buy Mountain Beanie hat.", "+15 (Watch Ad)", "Ok",
         "Not enough stars"},
        {"popup-message", "More levels are on the way. Thanks for climbing!", "", "", "Hello"},
        {"popup-update", "New version is live!", "Open Store", "", ""},
    };
    for (const Box& b : boxes) {
        // The table writes an absent caption as an empty string. It is turned into nullopt here
        // because an empty caption would hide its button but keep the answer row.
        Vintrel::PopUp::ShowPopUp(b.message, "", nullptr, b.yes.empty() ? std::nullopt : std::optional(b.yes), nullptr,
                                  b.no.empty() ? std::nullopt : std::optional(b.no), true,
                                  b.heading.empty() ? std::nullopt : std::optional(b.heading));
        // The boxes are not closed in between; each show replaces the last, and the wait covers
        // its opening.
        StepSeconds(0.7);
        Check(b.name, &Vintrel::PopUp::i->Tint->gameObject());
    }
}

TEST_P(ScreenLayoutTest, LevelHudAndPause) {
    BootLevel();
    Check("level-hud", Find("Hud"));
    hud->Pause();
    StepSeconds(0.5);
    // The counters and the pause button stay over the open pause card: the whole HUD is checked,
    // the card's ribbon and the counters' pills with it.
    ASSERT_TRUE(hud->pauseHolderGrp->gameObject().activeInHierarchy());
    Check("pause", &hud->gameObject(), {"Ribbon", "GripsHolder", "StarsHolder"});
}

TEST_P(ScreenLayoutTest, GameOver) {
    BootLevel();
    // Turned on before the card opens, so the card is checked with this button on it.
    hud->EnableContinueButton(true);
    hud->GameOver(0, 0);
    StepSeconds(0.6);
    Check("game-over", &hud->goHolderGrp->gameObject());
}

TEST_P(ScreenLayoutTest, LevelCompleteWithAndWithoutTheDoubleStars) {
    BootLevel();
    // The result is handed to the HUD directly, so the card can be checked without playing the
    // level to its end.
    hud->LevelComplete(12, 0);
    StepSeconds(0.6);
    Check("level-complete", &hud->lcHolderGrp->gameObject());
    // Added while the card is already open, so the second check shows whether the other elements
    // still fit beside the new button.
    hud->EnableDoubleCoinsButton();
    StepSeconds(0.2);
    Check("double-stars", &hud->lcHolderGrp->gameObject());
}

TEST_P(ScreenLayoutTest, LevelTip) {
    BootLevel();
    Vintrel::TipsManager::Instance->ShowTip("Drag away from the hold and let go near the next one.", false);
    StepSeconds(0.8);
    // Here the root is the tip's own object, so the HUD behind it is not part of the check.
    Check("level-tip", Find("Tips"));
}

// Creates the two runs of each test. The generator replaces the default index with the
// orientation's name, as in "Orientations/ScreenLayoutTest.MainMenu/portrait", so one orientation
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Orientations, ScreenLayoutTest, ::testing::Values(Portrait, Landscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
