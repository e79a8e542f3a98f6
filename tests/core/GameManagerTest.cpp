/*
 * Boots the game headless from prepared save files and checks what GameManager loads, saves and
 * shows. Start-up reads the player save, sets a damaged one aside, and three seconds later starts
 * loading the tutorial or the title scene behind a transition screen that holds it for a while.
 * Tests therefore write their files first, call Boot, then step time and read the trace for
 * started loads and finished scenes. GameManagerLevelsTest begins after that chain has ended and
 * works on a small level table.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameManager.h"
#include "core/NrbfString.h"
#include "core/PersistentObject.h"
#include "core/SaveSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "support/HeadlessGame.h"
#include "ui/PopUp.h"

using namespace Engine;
using Vintrel::GameManager;
using Vintrel::LevelInfo;
using Vintrel::PlayerData;

namespace {

// The text a default PlayerData is saved as, with the fields in stored order. It is 253 bytes long
// and the encoded file is 278, so the encoding adds 25 bytes around it.
const std::string NewPlayerJson =
    R"({"UnlockedLevels":0,"StarsEarned":0,"MusicVolume":0,"FXVolume":0,"Vibration":true,"Mute":false,)"
    R"("AdsEnabled":true,"Tutorial":true,"userName":"","PreviousDate":"","UnlockedWardrobeItems":[],)"
    R"("EquippedWardrobeItems":[],"LevelStars":[],"IntroducedWorlds":[]})";

class GameManagerTest : public TestSupport::HeadlessGame {
protected:
    void WriteSave(const PlayerData& p) { Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", p); }
    GameManager& GM() { return *GameManager::i; }
    /// Names of the scenes whose load was started, in order.
    std::vector<std::string> LoadsStarted() const {
        std::vector<std::string> out;
        for (auto& r : TraceOf("scene_load")) out.push_back(r["name"].get<std::string>());
        return out;
    }
    // A load behind the transition screen: held 1.5 s of real time, plus a few frames.
    static constexpr double TransitionHold = 1.6;
};

TEST_F(GameManagerTest, FirstRunWritesBothFilesAndOpensTheTutorialThreeSecondsLater) {
    ASSERT_TRUE(Boot());
    ASSERT_NE(GameManager::i, nullptr);
    std::string save = TestSupport::ReadFile(SaveFile("playerData.mm"));
    EXPECT_EQ(save.size(), 278u);
    EXPECT_NE(save.find(NewPlayerJson), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(SaveFile("fbData")));
    // 2.9 s is just short of the three-second wait, and the next step of 0.2 s carries the clock
    // past it to 3.1 s.
    StepSeconds(2.9);
    EXPECT_TRUE(LoadsStarted().empty());
    StepSeconds(0.2);
    EXPECT_EQ(LoadsStarted(), std::vector<std::string>{"Tutorial"});
    EXPECT_NEAR(TraceOf("scene_load").back()["t"].get<double>(), 3.0, 0.02) << "3 s after start-up";
    StepSeconds(TransitionHold);
    EXPECT_EQ(ScenesLoaded(), (std::vector<std::string>{"Splash", "Tutorial"}));
    EXPECT_NEAR(TraceOf("scene").back()["t"].get<double>(), 4.5, 0.05) << "after the transition screen's hold";
    EXPECT_NE(GameManager::i, nullptr) << "the manager survives the load";
    bool created = false;
    for (auto& r : TraceOf("log")) created |= r["message"] == "Creating new data file";
    EXPECT_TRUE(created);
}

TEST_F(GameManagerTest, ReturningPlayerOpensTheTitleSceneWithProgressKept) {
    PlayerData p;
    p.Tutorial = false;
    p.StarsEarned = 17;
    p.UnlockedLevels = 3;
    WriteSave(p);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(GM().data.StarsEarned, 17);
    StepSeconds(3.1 + TransitionHold);
    EXPECT_EQ(ScenesLoaded(), (std::vector<std::string>{"Splash", "Title"}));
}

TEST_F(GameManagerTest, DamagedSaveIsKeptAsideAndANewPlayerStarts) {
    // A valid file is the base for two of the damaged ones: 30 bytes cannot hold the 253-byte
    // text, and changing the byte at index 17 keeps the length but spoils the record that holds
    // the string.
    std::string valid = Vintrel::NrbfString::Encode(NewPlayerJson);
    std::string nonStringRoot = valid;
    nonStringRoot[17] = 0x05;  // a class record where the root string should be
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zero bytes", ""},
        {"truncated", valid.substr(0, 30)},
        {"garbage",
         "\x7f"
         "ELF this is not a save file at all"},
        {"non-string root", nonStringRoot},
    };
    // Every kind of damage must end the same way: the original bytes kept beside the save, a new
    // 278-byte save in its place and the tutorial as the next scene.
    for (const auto& c : cases) {
        TestSupport::ResetEngine(dir.Path());
        std::filesystem::remove_all(dir.Path() + "/game_data");
        TestSupport::WriteFile(SaveFile("playerData.mm"), c.bytes);
        ASSERT_TRUE(Boot()) << c.name;
        EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm.unreadable")), c.bytes) << c.name;
        EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm")).size(), 278u) << c.name;
        EXPECT_TRUE(GM().data.Tutorial) << c.name;
        StepSeconds(3.1 + TransitionHold);
        EXPECT_EQ(ScenesLoaded().back(), "Tutorial") << c.name;
        Scenes().Reset();
    }
}

TEST_F(GameManagerTest, SandBoxModeReadsTheSaveButPlaysTheAssetValues) {
    auto splash = Assets::ReadText("scenes/Splash.json");
    ASSERT_TRUE(splash);
    std::string text = *splash;
    size_t at = text.find("\"sandBoxMode\": false");
    ASSERT_NE(at, std::string::npos);
    // 20 is the length of the searched text, quotes, colon and space included, so the swap leaves
    // the rest of the scene untouched.
    text.replace(at, 20, "\"sandBoxMode\": true");
    TestSupport::WriteFile(dir.Path() + "/assets/scenes/Splash.json", text);
    // Boot has to find the altered scene in place of the shipped one, so the root is added before
    // it.
    Assets::AddRoot(dir.Path() + "/assets");
    PlayerData p;
    p.StarsEarned = 55;
    p.Tutorial = false;
    WriteSave(p);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(GM().data.StarsEarned, 0) << "the save was not copied in";
    EXPECT_TRUE(GM().data.Tutorial);
    GM().WriteSaves();
    EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm")).size(), 278u)
        << "the next save writes the asset's values";
}

TEST_F(GameManagerTest, SplashReloadKeepsTheOneRootAndManager) {
    ASSERT_TRUE(Boot());
    GameManager* first = GameManager::i;
    auto* root = Vintrel::PersistentObject::instance;
    ASSERT_TRUE(Scenes().LoadScene("Splash"));
    StepFrames(1);
    EXPECT_EQ(GameManager::i, first);
    EXPECT_EQ(Vintrel::PersistentObject::instance, root);
    // Counts roots in every loaded scene, since a second copy could sit in the reloaded Splash
    // while the instance pointer still names the first.
    int roots = 0;
    for (Scene* s : Scenes().LoadedScenes())
        for (GameObject* g : s->RootObjects()) roots += g->name == "PersistentRoot";
    EXPECT_EQ(roots, 1);
}

class GameManagerLevelsTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        ASSERT_TRUE(Boot());
        // Waits out start-up's own load, so later counts of loads hold just those the test asks
        // for.
        StepSeconds(3.1 + TransitionHold);
        auto& levels = GM().levelsDetails->levels;
        levels.clear();
        for (int idx : {0, 1, 2}) {
            LevelInfo li;
            li.levelIndex = idx;
            li.levelScene.sceneName = "Title";  // any scene that exists
            levels.push_back(li);
        }
    }
};

TEST_F(GameManagerLevelsTest, LevelCompletedRaisesUnlockedLevelsButNeverLowersIt) {
    // Completing index 1 raises the value to 2. Index 0 would give 1, which is below the stored 2
    // and is ignored.
    GM().LevelCompleted(GM().levelsDetails->levels[1]);
    EXPECT_EQ(GM().data.UnlockedLevels, 2);
    EXPECT_FALSE(GM().data.Tutorial);
    GM().LevelCompleted(GM().levelsDetails->levels[0]);
    EXPECT_EQ(GM().data.UnlockedLevels, 2);
    // Read into a separate record, so the check sees the file and not the manager's memory.
    PlayerData reread;
    bool loaded = false;
    Vintrel::SaveSystem::LoadData<PlayerData>(
        &reread, "/game_data", "playerData.mm", [&](PlayerData&) { loaded = true; }, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reread.UnlockedLevels, 2) << "saved";
}

TEST_F(GameManagerLevelsTest, AdvertLoadsWaitHalfASecondWhateverTheDelay) {
    size_t before = LoadsStarted().size();
    // The delay passed is 5 s, yet the load must start after more than 0.45 s and by 0.55 s.
    GM().LoadScene(GM().titleScene, true, 5.0f, true);
    StepSeconds(0.45);
    EXPECT_EQ(LoadsStarted().size(), before);
    StepSeconds(0.1);
    EXPECT_EQ(LoadsStarted().size(), before + 1);
}

TEST_F(GameManagerLevelsTest, RestartKeepsTheCurrentLevelAndNextPastTheLastGoesToTitle) {
    GM().LoadLevel(GM().levelsDetails->levels[2], false);
    StepSeconds(TransitionHold);
    GM().RestartScene(false, 0);
    StepSeconds(TransitionHold);
    const LevelInfo* current = GM().SetupLevelMode();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->levelIndex, 2);
    // The levels share the scene Title, so the last name alone proves nothing; the count shows
    // that one more load finished.
    size_t before = ScenesLoaded().size();
    GM().LoadNextLevel(2);
    StepSeconds(TransitionHold);
    EXPECT_EQ(ScenesLoaded().size(), before + 1);
    EXPECT_EQ(ScenesLoaded().back(), "Title");
}

TEST_F(GameManagerLevelsTest, SetupLevelModeFallsBackToTheFirstTableEntry) {
    GM().currentLevelInfo.reset();
    const LevelInfo* li = GM().SetupLevelMode();
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->levelIndex, 0);
}

TEST_F(GameManagerLevelsTest, EquippedItemsSkipIdsWithoutAnItem) {
    auto& items = GM().wardrobeData->items;
    items.clear();
    for (int id : {0, 1, 2}) {
        Vintrel::WardrobeItem w;
        w.itemID = id;
        w.itemName = "item" + std::to_string(id);
        items.push_back(w);
    }
    *GM().data.EquippedWardrobeItems = {2, 99, 0};
    // The result follows the order of the equipped list, not of the item table: 2 comes first, 99
    // has no item and is dropped, then comes 0.
    auto worn = GM().GetEquippedItems();
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0].itemID, 2);
    EXPECT_EQ(worn[1].itemID, 0);
}

}  // namespace

namespace {

TEST_F(GameManagerTest, AFailedSaveIsToldToThePlayerOnceAndRetriedQuietly) {
    // A file where the save folder should be: every write fails.
    TestSupport::WriteFile(dir.Path() + "/game_data", "not a folder");
    ASSERT_TRUE(Boot());
    ASSERT_NE(Vintrel::PopUp::i, nullptr);
    StepFrames(2);
    EXPECT_TRUE(Vintrel::PopUp::i->IsShown());
    EXPECT_EQ(Vintrel::PopUp::i->InfoTxt->text, "Progress could not be saved");
    bool created = false, failed = false;
    for (auto& r : TraceOf("log")) {
        created |= r["message"] == "Creating new data file";
        failed |= r["message"].get<std::string>().find("Save failed") != std::string::npos;
    }
    EXPECT_FALSE(created) << "no new file was created";
    EXPECT_TRUE(failed);

    // The box must be gone first, or the next check could not tell a new notice from the old one.
    Vintrel::PopUp::Close();
    StepSeconds(1);
    ASSERT_FALSE(Vintrel::PopUp::i->IsShown());
    EXPECT_FALSE(GM().WriteSaves());
    StepFrames(2);
    EXPECT_FALSE(Vintrel::PopUp::i->IsShown()) << "told once, later failures are quiet";

    // With the blocking file gone a save succeeds, and that success is what allows the next
    // failure to be told.
    std::filesystem::remove(dir.Path() + "/game_data");
    EXPECT_TRUE(GM().WriteSaves());
    EXPECT_TRUE(std::filesystem::exists(SaveFile("playerData.mm")));
    std::filesystem::remove_all(dir.Path() + "/game_data");
    TestSupport::WriteFile(dir.Path() + "/game_data", "not a folder");
    EXPECT_FALSE(GM().WriteSaves());
    StepFrames(2);
    EXPECT_TRUE(Vintrel::PopUp::i->IsShown()) << "a new run of failures is told again";
}

TEST_F(GameManagerTest, TwoDamagedSavesInARowAreBothKept) {
    TestSupport::WriteFile(SaveFile("playerData.mm"), "first damage, 500 stars lost");
    ASSERT_TRUE(Boot());
    // Ends the first run but leaves the disk alone, so the second start finds the earlier
    // .unreadable file.
    Scenes().Reset();
    TestSupport::ResetEngine(dir.Path());
    TestSupport::WriteFile(SaveFile("playerData.mm"), "second damage");
    ASSERT_TRUE(Boot());
    // The newest damage takes the plain name and the older file moves on to ".1", so neither
    // overwrites the other.
    EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm.unreadable")), "second damage");
    EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm.unreadable.1")), "first damage, 500 stars lost");
    EXPECT_EQ(TestSupport::ReadFile(SaveFile("playerData.mm")).size(), 278u);
}

}  // namespace
