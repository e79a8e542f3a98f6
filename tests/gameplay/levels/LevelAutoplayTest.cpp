/*
 * Runs the game headless as a separate process and judges it from outside, by its exit code, its
 * printed output and the trace it writes. Each run gets its own temporary folder for data and
 * trace, so saved state cannot pass from one test to the next. The last test stays in this process
 * and checks the command line parser and the usage text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Fields.h"
#include "engine/platform/App.h"
#include "gameplay/levels/LevelAutoplay.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

TEST(LevelAutoplayTest, TheGamePlaysALevelsStoredSolutionAndEndsOnItsLevelEndRecord) {
    TestSupport::TempDir dir;
    std::string trace = dir.Path() + "/trace.jsonl";
    std::string out;
    int code = TestSupport::RunGame(
        "--headless --level 2 --autoplay --seconds 90 --data-dir " + dir.Path() + "/d --trace " + trace, &out);
    EXPECT_EQ(code, 0) << out;
    auto lines = TestSupport::ReadTraceFile(trace);
    ASSERT_FALSE(lines.empty());
    // The end record must be the very last line: anything traced after it would fail here, so this
    // also checks that the run stops at the level's end.
    const Engine::Json& last = lines.back();
    EXPECT_EQ(last["type"], "level_end");
    EXPECT_EQ(last["complete"], true);
    EXPECT_EQ(last["level"], 2);
    EXPECT_GE(last["stars"].get<int>(), 0);
}

TEST(LevelAutoplayTest, APlayerWhoSwingsHoldFreeGetsTheStoredClimbInTaps) {
    // Level 4 needs both of the retelling's corrections (the frame of the touch, its world point).
    TestSupport::TempDir dir;
    std::string data = dir.Path() + "/d";
    // Has to be written before the game starts, and into the folder passed as --data-dir, since
    // the process reads its preferences from there.
    TestSupport::WriteFile(data + "/prefs.json", "{\"HoldFreeSwing\": 1}");
    std::string trace = dir.Path() + "/trace.jsonl";
    std::string out;
    int code = TestSupport::RunGame("--headless --level 4 --autoplay --seconds 90 --data-dir " + data + " --trace " + trace,
                                    &out);
    EXPECT_EQ(code, 0) << out;
    // Proves that the preference took effect; without this line a climb with the ordinary controls
    // would pass too.
    EXPECT_NE(out.find("autoplay: level 4 (hold-free swing)"), std::string::npos) << out;
    auto lines = TestSupport::ReadTraceFile(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["type"], "level_end");
    EXPECT_EQ(lines.back()["complete"], true);
    // A climb can miss a grab and still finish, so completion alone is not enough: each grip
    // traced as unsuccessful counts as a miss, and none is allowed.
    int misses = 0;
    for (const auto& r : lines)
        if (r["type"] == "grip" && r["success"] == false) ++misses;
    EXPECT_EQ(misses, 0);
}

TEST(LevelAutoplayTest, LevelOpensTheLevelWithThatIndexStraightFromTheSplash) {
    TestSupport::TempDir dir;
    std::string trace = dir.Path() + "/trace.jsonl";
    std::string out;
    int code =
        TestSupport::RunGame("--headless --level 5 --seconds 4 --data-dir " + dir.Path() + "/d --trace " + trace, &out);
    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> scenes;
    std::string started;
    for (const auto& r : TestSupport::ReadTraceFile(trace)) {
        if (r["type"] == "scene") scenes.push_back(r["name"]);
        if (r["type"] == "log" && r["message"] == "level_start") started = r["params"]["level_num"];
    }
    // The exact list rules out a title or menu scene in between. Index 5 appears zero-padded in
    // the scene name but plain in the logged level name.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "Level05"}));
    EXPECT_EQ(started, "Level 5");
}

TEST(LevelAutoplayTest, TheSwitchesParseAndAreListed) {
    // --autoplay stands directly before --level on purpose: if it took a value it would swallow
    // "--level", and the checks on both options would fail.
    const char* argv[] = {"cragline", "--autoplay", "--level", "4", "--headless"};
    std::string error;
    auto o = Engine::ParseCommandLine(5, argv, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->gameOptions.at("autoplay"), "1") << "a switch takes no value";
    EXPECT_EQ(o->gameOptions.at("level"), "4");
    EXPECT_TRUE(o->headless);
    std::string usage = Engine::UsageText();
    EXPECT_NE(usage.find("--autoplay"), std::string::npos);
    EXPECT_NE(usage.find("--level N"), std::string::npos);
    EXPECT_NE(usage.find("--solve N"), std::string::npos);
}

}  // namespace
