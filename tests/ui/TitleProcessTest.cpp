// The real game binary, started twice in one data folder: the title scene comes up both times
// and what the first run saved is what the second run plays with (and saves again).
#include <gtest/gtest.h>

#include <fstream>

#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/platform/DataFolder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> ScenesIn(const std::string& traceFile) {
    std::vector<std::string> out;
    for (const Engine::Json& r : TestSupport::ReadTraceFile(traceFile))
        if (r["type"] == "scene") out.push_back(r["name"].get<std::string>());
    return out;
}

class TitleProcessTest : public ::testing::Test {
protected:
    /// The save in the game's data folder, read (or written) as the game does.
    Vintrel::PlayerData ReadSave() {
        Engine::DataFolder::Set(data);
        Vintrel::PlayerData p;
        bool found = false;
        Vintrel::SaveSystem::LoadData<Vintrel::PlayerData>(
            &p, "/game_data", "playerData.mm", [&](Vintrel::PlayerData&) { found = true; }, [] {});
        EXPECT_TRUE(found);
        return p;
    }
    void WriteSave(const Vintrel::PlayerData& p) {
        Engine::DataFolder::Set(data);
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", p));
    }
    int Run(const std::string& script, const std::string& trace) {
        TestSupport::WriteFile(dir.File("script.jsonl"), script);
        std::string out;
        int rc = TestSupport::RunGame("--headless --seed 5 --seconds 10 --data-dir " + data + " --script " +
                                          dir.File("script.jsonl") + " --trace " + trace,
                                      &out);
        EXPECT_EQ(rc, 0) << out;
        return rc;
    }

    TestSupport::TempDir dir;
    std::string data = dir.File("data");
};

TEST_F(TitleProcessTest, ASecondRunStartsInTheTitleWithTheProgressOfTheFirst) {
    // A first start of all: the tutorial comes first.
    Run("", dir.File("t0.jsonl"));
    ASSERT_EQ(ScenesIn(dir.File("t0.jsonl")), (std::vector<std::string>{"Splash", "Tutorial"}));
    // The tutorial level won: its flag off, the next level open, as the game saves it then.
    Vintrel::PlayerData p = ReadSave();
    ASSERT_TRUE(p.Tutorial);
    p.Tutorial = false;
    p.UnlockedLevels = 1;
    WriteSave(p);

    // Run 1: the privacy prompt of the first run is still open and is answered; then the title,
    // where the player mutes the game in settings and goes back (which saves).
    Run("{\"at\": 1.0, \"click\": \"AcceptAllBtn\"}\n"
        "{\"at\": 7.2, \"click\": \"SettingsBtn\"}\n"
        "{\"at\": 7.8, \"click\": \"MuteToggle\"}\n"
        "{\"at\": 8.3, \"click\": \"SettingsCloseBtn\"}\n",
        dir.File("t1.jsonl"));
    EXPECT_EQ(ScenesIn(dir.File("t1.jsonl")), (std::vector<std::string>{"Splash", "Title"}));
    Vintrel::PlayerData after1 = ReadSave();
    EXPECT_TRUE(after1.Mute);
    EXPECT_EQ(after1.UnlockedLevels, 1);

    // Run 2: the title again; a visit to level select and back saves what it loaded.
    Run("{\"at\": 7.2, \"click\": \"PlayBtn\"}\n"
        "{\"at\": 8.0, \"click\": \"LevelCloseBtn\"}\n",
        dir.File("t2.jsonl"));
    EXPECT_EQ(ScenesIn(dir.File("t2.jsonl")), (std::vector<std::string>{"Splash", "Title"}));
    Vintrel::PlayerData after2 = ReadSave();
    EXPECT_FALSE(after2.Tutorial);
    EXPECT_EQ(after2.UnlockedLevels, 1);
    EXPECT_TRUE(after2.Mute);
}

}  // namespace
