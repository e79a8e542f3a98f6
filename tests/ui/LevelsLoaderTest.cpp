// Level select: one button per level plus "Coming soon!", locked and open looks, starting a
// level (and its load time in the trace), the locked tip, the tabs and the badminton buttons
// (which open the match at their difficulty).
#include <gtest/gtest.h>

#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "core/WorldsData.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Trace.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/LevelFixture.h"
#include "support/TempDir.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/LevelHolder.h"
#include "ui/LevelsLoader.h"
#include "ui/PopUp.h"
#include "ui/ToggleButton.h"
#include "ui/WorldHeader.h"

namespace {

using Vintrel::GameManager;

// Boots the title with a prepared save and reads level select through the objects the player sees:
// icons, captions and tabs. Scene loads are followed through the trace.
class LevelsLoaderTest : public TestSupport::TitleGame {
protected:
    /// Starts as a returning player and opens level select with the Play button.
    void OpenLevelSelect(int unlockedLevels) {
        // The save has to be written before the title boots, so that the game starts from it. The
        // helper returns void because GoogleTest's ASSERT macros require that.
        WriteReturningPlayer(unlockedLevels);
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("PlayBtn"));
        StepSeconds(0.35);
        ASSERT_TRUE(ActiveInHierarchy("LevelSelect"));
    }
    // Tells an open level by its icon, which must be the holder's own unlocked sprite. A missing
    // holder or icon also gives false.
    bool ShownOpen(const std::string& button) const {
        auto* holder = FindComponent<Vintrel::LevelHolder>(button);
        return holder && holder->levelIcon && holder->levelIcon->sprite == holder->unlockedSprite;
    }
    // An empty string stands for a missing holder or text, so comparing it with a real caption
    // fails without a crash.
    std::string Caption(const std::string& button) const {
        auto* holder = FindComponent<Vintrel::LevelHolder>(button);
        return holder && holder->levelTxt ? holder->levelTxt->text : "";
    }
    // The trace keeps its earlier entries, so a test compares this count before and after a step
    // and does not expect zero.
    size_t SceneLoadsStarted() const { return TraceOf("scene_load").size(); }
};

TEST_F(LevelsLoaderTest, EveryLevelGetsAButtonUnderItsWorldsHeaderAndTheLastOneIsComingSoon) {
    OpenLevelSelect(0);
    Engine::GameObject* content = Find("Content");
    // Three levels make five children in the row: the world's header, three level buttons and the
    // "Coming soon!" button.
    ASSERT_NE(content, nullptr);
    // The tests' three levels all lie in the first world (the tutorial goes with it).
    ASSERT_EQ(content->transform().Children().size(), static_cast<size_t>(LevelCount + 2));
    EXPECT_EQ(content->transform().GetChild(0)->gameObject().name, "World1");
    auto* header = FindComponent<Vintrel::WorldHeader>("World1");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->nameTxt->text, Vintrel::WorldsData::Shipped().worlds[0].name);
    EXPECT_EQ(header->numberTxt->text, "World 1");
    // Levels are indexed from 0, but their objects and captions count from 1, so index 0 is
    // "Level1" with the caption "Level 1".
    for (int i = 0; i < LevelCount; ++i)
        EXPECT_EQ(Caption("Level" + std::to_string(i + 1)), "Level " + std::to_string(i + 1));
    EXPECT_EQ(Caption("ComingSoon"), "Coming soon!");
    EXPECT_TRUE(ShownOpen("ComingSoon"));
}

TEST_F(LevelsLoaderTest, LevelsOpenByWorldOnceTheTutorialIsDone) {
    // With nothing unlocked just the first level is open. A count of 1 already opens all three,
    // because they share a world, and 9 shows that a count beyond the table does no harm.
    const struct {
        int unlocked;
        bool open[3];
    } cases[] = {{0, {true, false, false}}, {1, {true, true, true}}, {2, {true, true, true}}, {9, {true, true, true}}};
    for (auto c : cases) {
        SCOPED_TRACE("UnlockedLevels " + std::to_string(c.unlocked));
        // Begins every case from a fresh start, so that the save written next is the one the title
        // boots with.
        Restart();
        OpenLevelSelect(c.unlocked);
        for (int i = 0; i < LevelCount; ++i) {
            std::string name = "Level" + std::to_string(i + 1);
            EXPECT_EQ(ShownOpen(name), c.open[i]) << name;
            auto* holder = FindComponent<Vintrel::LevelHolder>(name);
            // The tint has to follow the same state as the sprite, or a locked level could look
            // half open.
            EXPECT_EQ(holder->levelIcon->color, c.open[i] ? holder->unlockedColor : holder->lockedColor) << name;
        }
    }
}

TEST_F(LevelsLoaderTest, PressingPlayThenLevelOneLoadsItAndTracesItsLoadTime) {
    OpenLevelSelect(0);
    ASSERT_TRUE(Click("Level1"));
    ASSERT_TRUE(RunUntilScene("ClimbTest", 6));
    // The trace entry checked below is written in the level's first frame, so waiting for the
    // scene to become active is not enough.
    StepFrames(2);
    ASSERT_TRUE(GameManager::i->currentLevelInfo);
    EXPECT_EQ(GameManager::i->currentLevelInfo->levelIndex, 0);
    EXPECT_EQ(GameManager::i->gameMode, Vintrel::GameMode::LevelMode);
    auto ready = TraceOf("level_ready");
    // Exactly one entry: starting a level must not report its load twice.
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0]["name"], "ClimbTest");
    EXPECT_GT(ready[0]["load_ms"].get<double>(), 0.0);
    // Written on the level's first frame, after the scene became active.
    auto scenes = TraceOf("scene");
    // The last scene entry belongs to the level's own activation, so a later time on the ready
    // entry proves the order of the two.
    ASSERT_FALSE(scenes.empty());
    EXPECT_GT(ready[0]["t"].get<double>(), scenes.back()["t"].get<double>());
}

TEST_F(LevelsLoaderTest, ALevelCompletedForLevelOneOpensItsWorldBackInTheTitle) {
    OpenLevelSelect(0);
    // Records that the level starts out locked, without which the check after the reload would
    // prove nothing.
    EXPECT_FALSE(ShownOpen("Level2"));
    // What the level manager does when the first level is won.
    GameManager::i->LevelCompleted(GameManager::i->levelsDetails->levels[0]);
    // The progress is checked in memory and again as read back from the save, since the reloaded
    // title could look right from memory alone.
    EXPECT_EQ(GameManager::i->data.UnlockedLevels, 1);
    EXPECT_EQ(SavedPlayer().UnlockedLevels, 1);
    GameManager::i->LoadScene(GameManager::i->titleScene, false, 0, true);
    // The title is already the active scene, so waiting for its name would be met at once. The
    // wait has to be for a reload.
    ASSERT_TRUE(RunUntilReloaded("Title"));
    ASSERT_TRUE(Click("PlayBtn"));
    StepSeconds(0.35);
    EXPECT_TRUE(ShownOpen("Level2"));
    EXPECT_TRUE(ShownOpen("Level3")) << "the tutorial done opens the whole first world";
    ASSERT_TRUE(Click("Level2"));
    ASSERT_TRUE(RunUntilScene("ClimbTest", 6));
    // "Level2" is index 1, which shows that the button passes on its own level and not the first
    // one.
    EXPECT_EQ(GameManager::i->currentLevelInfo->levelIndex, 1);
}

TEST_F(LevelsLoaderTest, ALockedLevelShowsTheTipLevelLockedAndLoadsNothing) {
    OpenLevelSelect(0);
    // Taken before the click, so the comparison below covers whatever the locked button might
    // start.
    size_t loads = SceneLoadsStarted();
    ASSERT_TRUE(Click("Level2"));  // its world opens with the tutorial
    StepSeconds(0.6);
    EXPECT_TRUE(ActiveInHierarchy("Banner"));
    // Looks for the phrase inside the text, so wording around it can change without breaking the
    // test.
    EXPECT_NE(FindComponent<Engine::Text>("Text")->text.find("Level Locked"), std::string::npos);
    // Leaves time for a load that was started late, or behind the tip, to show up in the trace.
    StepSeconds(3);
    EXPECT_EQ(SceneLoadsStarted(), loads);
    EXPECT_EQ(ActiveScene(), "Title");
    EXPECT_FALSE(GameManager::i->currentLevelInfo);
}

TEST_F(LevelsLoaderTest, ComingSoonShowsTheHelloPopUpWithoutButtons) {
    OpenLevelSelect(0);
    // The last button is off to the right: drag the row left first, as a finger would.
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement("Scroll");
    ASSERT_TRUE(at);
    // Twenty moves of 12 units carry the pointer 240 to the left, and the release happens at the
    // last point reached, so it adds no jump.
    TestSupport::Pointer::Press(*at);
    for (int i = 1; i <= 20; ++i) TestSupport::Pointer::MoveTo(*at - Engine::Vec2{12.0f * i, 0});
    TestSupport::Pointer::Release(*at - Engine::Vec2{240, 0});
    StepSeconds(1);
    // Confirms that the row really reached its right end before the click. Otherwise a failed
    // click could not be told from a failed drag.
    EXPECT_GT(FindComponent<Engine::ScrollRect>("Scroll")->horizontalNormalizedPosition(), 0.9f);
    ASSERT_TRUE(Click("ComingSoon"));
    StepSeconds(0.6);
    ASSERT_NE(Vintrel::PopUp::i, nullptr);
    EXPECT_TRUE(Vintrel::PopUp::i->IsShown());
    EXPECT_EQ(Vintrel::PopUp::i->HeadingText->text, "Hello");
    EXPECT_EQ(Vintrel::PopUp::i->InfoTxt->text, "More levels are on the way. Thanks for climbing!");
    // The message asks nothing, so neither answer button may be shown.
    EXPECT_FALSE(Vintrel::PopUp::i->YesBtn->gameObject().activeSelf());
    EXPECT_FALSE(Vintrel::PopUp::i->NoBtn->gameObject().activeSelf());
}

TEST_F(LevelsLoaderTest, TheTabsSwitchContentAndColoursAndTheHardButtonStartsHardBadmintonInLandscape) {
    OpenLevelSelect(0);
    auto* levelsTab = FindComponent<Vintrel::ToggleButton>("LevelsTab");
    auto* tennisTab = FindComponent<Vintrel::ToggleButton>("TennisTab");
    EXPECT_EQ(levelsTab->categoryTxt->text, "Levels");
    EXPECT_EQ(tennisTab->categoryTxt->text, "Tennis");
    EXPECT_TRUE(levelsTab->IsShownActive());
    EXPECT_FALSE(tennisTab->IsShownActive());
    EXPECT_TRUE(ActiveInHierarchy("LevelMode"));
    EXPECT_FALSE(ActiveInHierarchy("TennisMode"));

    ASSERT_TRUE(Click("TennisTab"));
    EXPECT_FALSE(levelsTab->IsShownActive());
    EXPECT_TRUE(tennisTab->IsShownActive());
    EXPECT_FALSE(ActiveInHierarchy("LevelMode"));
    EXPECT_TRUE(ActiveInHierarchy("TennisMode"));
    // Goes back and forth once to prove that both tabs switch the content, and ends on the
    // badminton tab, where the difficulty buttons are.
    ASSERT_TRUE(Click("LevelsTab"));
    EXPECT_TRUE(ActiveInHierarchy("LevelMode"));
    ASSERT_TRUE(Click("TennisTab"));

    ASSERT_TRUE(Click("HardBtn"));
    EXPECT_EQ(GameManager::i->gameMode, Vintrel::GameMode::Badminton);
    EXPECT_EQ(GameManager::i->currentDifficulty, Vintrel::Difficulty::Hard);
    Engine::Screen::Orientation asked;
    // The request is asserted first because `asked` holds no value until the call fills it in.
    ASSERT_TRUE(Engine::Screen::TakeOrientationRequest(asked));
    EXPECT_EQ(asked, Engine::Screen::Orientation::Landscape);
    ASSERT_TRUE(RunUntilScene("Badminton", 6));
    // The match itself: set up at the chosen difficulty, waiting for Start.
    StepSeconds(0.5);
    ASSERT_NE(Vintrel::BadmintonManager::i, nullptr);
    EXPECT_TRUE(Vintrel::BadmintonManager::i->SetUp());
    EXPECT_TRUE(ActiveInHierarchy("StartBtn"));
    auto* computer = FindComponent<Vintrel::AIManager>("AIManager");
    ASSERT_NE(computer, nullptr);
    // The computer player stores its difficulty as a plain number, so the enum is cast to compare
    // them. This shows that the choice made in the title reached the match scene.
    EXPECT_EQ(computer->minDifficulty, static_cast<int>(Vintrel::Difficulty::Hard));

    // Back from the match, level select opens on the badminton tab.
    GameManager::i->ExitFromLevel = true;
    // The flag set above makes the title open level select by itself, so this time no click on the
    // Play button comes before the checks.
    GameManager::i->LoadScene(GameManager::i->titleScene, false, 0, true);
    ASSERT_TRUE(RunUntilReloaded("Title"));
    EXPECT_TRUE(ActiveInHierarchy("TennisMode"));
    EXPECT_TRUE(FindComponent<Vintrel::ToggleButton>("TennisTab")->IsShownActive());
}

TEST_F(LevelsLoaderTest, EachDifficultyButtonStartsItsOwnDifficulty) {
    OpenLevelSelect(0);
    // The buttons are pressed through the loader's own list, since it is the order of that list
    // that has to match the difficulties.
    auto* loader = FindComponent<Vintrel::LevelsLoader>("LevelSelect");
    ASSERT_EQ(loader->tennisDifficultLevels.size(), 3u);
    const char* buttons[] = {"EasyBtn", "MediumBtn", "HardBtn"};
    ASSERT_TRUE(Click("TennisTab"));
    for (int k = 0; k < 3; ++k) {
        // The loop steps no frames between presses, so the title and its buttons are still there
        // for the second and third. Each press replaces the difficulty the one before it chose.
        loader->tennisDifficultLevels[static_cast<size_t>(k)]->Press();
        // Position k in the list must give the difficulty whose value is k, so reordering either
        // the list or the enum breaks this.
        EXPECT_EQ(static_cast<int>(GameManager::i->currentDifficulty), k) << buttons[k];
        EXPECT_EQ(loader->tennisDifficultLevels[static_cast<size_t>(k)]->gameObject().name, buttons[k]);
    }
}

}  // namespace

namespace {

// Level select over a table of two worlds (levels 0-1 and 2), with best stars in the save.
class WorldsLevelSelectTest : public LevelsLoaderTest {
protected:
    // Puts a table of two worlds and a save in place before booting. `bestStars` is indexed by
    // level from 0 and may be shorter than the number of levels.
    void OpenWithWorlds(int unlockedLevels, std::vector<int> bestStars) {
        TestSupport::WriteFile(dir.File("tables/worlds.json"), R"({"worlds": [
            {"name": "Low Crag", "intro": "Low.", "firstLevel": 0, "lastLevel": 1},
            {"name": "High Crag", "intro": "High.", "firstLevel": 2, "lastLevel": 2}]})");
        // Without this a worlds table loaded earlier could still be served in place of the one
        // just written.
        Engine::Assets::ClearCache();
        Vintrel::PlayerData player;
        player.Tutorial = false;
        player.UnlockedLevels = unlockedLevels;
        player.LevelStars = std::move(bestStars);
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("PlayBtn"));
        StepSeconds(0.35);
    }
    // Gives the star text, or "hidden" when the level has no holder or its star display is
    // switched off.
    std::string StarsOf(const std::string& level) const {
        auto* holder = FindComponent<Vintrel::LevelHolder>(level);
        if (!holder || !holder->starsHolder->activeSelf()) return "hidden";
        return holder->starsTxt->text;
    }
};

TEST_F(WorldsLevelSelectTest, EachWorldHasAHeaderAndTheSecondOpensWithTheFirstsLastLevel) {
    // One level done opens the rest of the first world, levels 0 and 1. The second world starts at
    // level 2 and needs level 1 done as well, which takes a count of 2.
    OpenWithWorlds(1, {2});
    Engine::GameObject* content = Find("Content");
    ASSERT_NE(content, nullptr);
    std::vector<std::string> names;
    for (Engine::Transform* t : content->transform().Children()) names.push_back(t->gameObject().name);
    // The children's order is compared too, so a header has to come directly before the levels of
    // its world.
    EXPECT_EQ(names, (std::vector<std::string>{"World1", "Level1", "Level2", "World2", "Level3", "ComingSoon"}));
    EXPECT_EQ(FindComponent<Vintrel::WorldHeader>("World2")->nameTxt->text, "High Crag");
    EXPECT_TRUE(ShownOpen("Level2"));
    EXPECT_FALSE(ShownOpen("Level3")) << "level 1, the first world's last, is not done";
    auto* second = FindComponent<Vintrel::WorldHeader>("World2");
    EXPECT_TRUE(second->lockTxt->gameObject().activeSelf());
    // The lock text names the level by its caption: the first world's last level has index 1 and
    // reads "Level 2".
    EXPECT_EQ(second->lockTxt->text, "Finish Level 2 to open it");
    EXPECT_FALSE(second->starsHolder->activeSelf());
    ASSERT_TRUE(Click("Level3"));
    StepSeconds(0.6);
    EXPECT_EQ(ActiveScene(), "Title") << "a shut world's level only shows the tip";

    Restart();
    // The same stars with one more level done, so the unlocked count alone accounts for the
    // change.
    OpenWithWorlds(2, {2});
    EXPECT_TRUE(ShownOpen("Level3"));
    EXPECT_FALSE(FindComponent<Vintrel::WorldHeader>("World2")->lockTxt->gameObject().activeSelf());
}

TEST_F(WorldsLevelSelectTest, EachOpenLevelShowsItsBestStarsOutOfTheLevels) {
    // The totals are read from the levels themselves, so editing a level's stars does not break
    // the test.
    const int tutorialStars = Vintrel::LevelStarCount(0), firstStars = Vintrel::LevelStarCount(1);
    ASSERT_GT(tutorialStars, 0);
    // The third level has a star in the save but is still locked, which proves that the lock hides
    // the stars and not a missing score.
    OpenWithWorlds(1, {2, 0, 1});
    EXPECT_EQ(StarsOf("Level1"), "2/" + std::to_string(tutorialStars));
    EXPECT_EQ(StarsOf("Level2"), "0/" + std::to_string(firstStars));
    EXPECT_EQ(StarsOf("Level3"), "hidden") << "locked";
    // The header adds up its world's two levels: 2 and 0 stars earned, over the sum of both
    // totals. Its text has spaces around the slash, unlike the buttons.
    EXPECT_EQ(FindComponent<Vintrel::WorldHeader>("World1")->starsTxt->text,
              "2 / " + std::to_string(tutorialStars + firstStars));
}

}  // namespace

namespace {

// Level select over the game's own forty levels in four worlds.
class ShippedLevelSelectTest : public TestSupport::TitleGame {
protected:
    // Makes the fixture use the game's own level table in place of the small one the other tests
    // run on.
    bool UseOwnLevelTable() const override { return false; }
    void Open(int unlockedLevels, std::vector<int> bestStars = {}) {
        Vintrel::PlayerData player;
        player.Tutorial = false;
        player.UnlockedLevels = unlockedLevels;
        player.LevelStars = std::move(bestStars);
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("PlayBtn"));
        StepSeconds(0.5);
        ASSERT_TRUE(ActiveInHierarchy("LevelSelect"));
    }
    /// The share of `name`'s width inside the scroll view (1 when wholly in view).
    float ShareInView(const std::string& name) const {
        // A missing object gives -1, which cannot be mistaken for a share between 0 and 1.
        auto* view = FindComponent<Engine::RectTransform>("Scroll");
        auto* item = FindComponent<Engine::RectTransform>(name);
        if (!view || !item) return -1;
        Engine::Rect v = view->CanvasRect(), r = item->CanvasRect();
        // The overlap runs from the larger left edge to the smaller right edge. With a view from 0
        // to 100 and an item from 80 to 120 it is 20 of 40, or 0.5. It turns negative when the two
        // lie apart, hence the clamp to 0.
        float seen = std::min(v.max().x, r.max().x) - std::max(v.min().x, r.min().x);
        return std::max(0.0f, seen) / r.size().x;
    }
};

TEST_F(ShippedLevelSelectTest, ThePlayersPlaceIsScrolledWhollyIntoView) {
    // Counted from the shipped table, so adding levels moves the last case along with them.
    const int levels = static_cast<int>(TestSupport::ShippedLevelIndices().size());
    // The newest level opened, counted the way the list captions it ("Level k" is position k - 1).
    const struct {
        int unlocked;
        std::string place;
    } cases[] = {{0, "Level1"}, {1, "Level2"}, {10, "Level11"}, {11, "Level12"}, {25, "Level26"},
                 {99, "Level" + std::to_string(levels)}};
    // The place is one past the number of levels done, so 10 gives "Level11". The count of 99 lies
    // beyond the table and must stop at the last level.
    for (const auto& c : cases) {
        SCOPED_TRACE("UnlockedLevels " + std::to_string(c.unlocked));
        Restart();
        Open(c.unlocked);
        EXPECT_FLOAT_EQ(ShareInView(c.place), 1.0f) << c.place << " must not be cut at an edge";
    }
}

TEST_F(ShippedLevelSelectTest, FourWorldHeadersWithTheirNamesAndTheNextWorldShut) {
    // Twelve levels done reach into the second world but do not finish it, so the headers at k = 2
    // and 3 are still shut.
    Open(12, {3, 3, 2, 4, 0, 1});
    const Vintrel::WorldsData worlds = Vintrel::WorldsData::Shipped();
    for (int k = 0; k < 4; ++k) {
        auto* header = FindComponent<Vintrel::WorldHeader>("World" + std::to_string(k + 1));
        ASSERT_NE(header, nullptr) << k;
        EXPECT_EQ(header->nameTxt->text, worlds.worlds[static_cast<size_t>(k)].name);
        EXPECT_EQ(header->lockTxt->gameObject().activeSelf(), k >= 2) << "worlds 1 and 2 are open";
    }
    auto* holder = FindComponent<Vintrel::LevelHolder>("Level1");
    // The first entry of the saved stars belongs to the first level, hence the 3.
    EXPECT_EQ(holder->starsTxt->text, "3/" + std::to_string(Vintrel::LevelStarCount(0)));
    Screenshot("level-select-worlds");
    // Drag on to the third world's shut header for a second picture.
    Find("Scroll")->GetComponent<Engine::ScrollRect>()->SetHorizontalNormalizedPosition(0.5f);
    // Gives the row a moment to be drawn at its new position before the picture is taken.
    StepSeconds(0.2);
    Screenshot("level-select-worlds-shut");
}

}  // namespace
