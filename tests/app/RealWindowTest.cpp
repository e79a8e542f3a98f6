// The real window under a real X server (Xvfb), with real mouse input from xdotool. Every step
// waits for the game to report (in its trace) that it is ready for the next one.
#include <gtest/gtest.h>

#include <fstream>

#include "core/PrivacyConsent.h"
#include "core/SaveSystem.h"
#include "engine/core/Fields.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/TitleGame.h"

namespace {

std::vector<Engine::Json> OfType(const std::vector<Engine::Json>& trace, const std::string& type) {
    std::vector<Engine::Json> out;
    for (const auto& r : trace)
        if (r["type"] == type) out.push_back(r);
    return out;
}

std::string At(Engine::Vec2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

TEST(RealWindowTest, WindowOpensAtPortraitSizeAndMouseDragsReachThePointerEvents) {
    if (!TestSupport::CanDriveRealWindow()) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.File("steps"),
                           "window\n"
                           "wait 1 \"type\":\"scene\",\"name\":\"PointerTest\"\n"
                           "press 200 700\nmove 230 640\nmove 260 560\nmove 300 420\nrelease\n"
                           "wait 1 \"event\":\"up\"\n"
                           "quit\n");
    std::string out, trace = dir.File("t.jsonl");
    ASSERT_EQ(TestSupport::RunInRealWindow(dir.File("steps"), trace,
                                           "--scene PointerTest --seconds 120 --data-dir " + dir.File("d"), &out),
              0)
        << out;

    auto records = TestSupport::ReadTraceFile(trace);
    auto window = OfType(records, "window");
    ASSERT_EQ(window.size(), 1u) << out;
    EXPECT_EQ(window[0]["width"], 540);
    EXPECT_EQ(window[0]["height"], 960);
    EXPECT_NE(window[0]["renderer"], "none");
    std::vector<std::string> firsts;
    for (const auto& r : OfType(records, "pointer")) {
        std::string e = r["event"];
        if (firsts.empty() || firsts.back() != e) firsts.push_back(e);
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"down", "begin_drag", "drag", "end_drag", "up"}))
        << "a real press, drag and release\n"
        << out;
}

/// Where the title's buttons are, found by laying the title out in-process at the same window
/// size, then the real game clicked through them.
class RealWindowTitleTest : public TestSupport::TitleGame {
protected:
    bool UseOwnLevelTable() const override { return false; }
};

TEST_F(RealWindowTitleTest, MouseClicksGoFromTheMainMenuThroughLevelSelectIntoASwingOfLevelOne) {
    if (!TestSupport::CanDriveRealWindow()) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    WriteReturningPlayer(1);
    ASSERT_TRUE(BootInto("Title"));
    auto play = Engine::EventSystem::LocateElement("PlayBtn");
    ASSERT_TRUE(play);
    ASSERT_TRUE(Click("PlayBtn"));
    StepSeconds(1);
    // The first button replays the tutorial; the second is the first climbing level.
    auto level1 = Engine::EventSystem::LocateElement("Level2");
    ASSERT_TRUE(level1);
    ASSERT_GT(level1->x, 0);
    ASSERT_LT(level1->x, 540);
    ASSERT_TRUE(ActiveInHierarchy("LevelSelect"));

    // The real game starts with its own copy of the same returning player, who has switched
    // adverts off: the first level's start would otherwise show an interstitial over it.
    std::string real = dir.File("real");
    Engine::DataFolder::Set(real);
    WriteReturningPlayer(1, 0, false);
    Engine::Prefs::Reload();
    Vintrel::PrivacyConsent::Set(true, true);  // answered on an earlier run
    Engine::DataFolder::Set(dir.Path());
    Engine::Prefs::Reload();

    // The swing: drag up and to the right, the way from the start hold to the next, and the free
    // hand swings there and stays; release once the game says it is within reach of that hold.
    TestSupport::WriteFile(dir.File("steps"),
                           "window\n"
                           "wait 1 \"type\":\"scene\",\"name\":\"Title\"\n"
                           "wait 1 \"type\":\"transition\",\"shown\":false\n"
                           "click " +
                               At(*play) +
                               "\n"
                               "wait 1 \"type\":\"menu\",\"layout\":\"LevelSelect\"\n"
                               "click " +
                               At(*level1) +
                               "\n"
                               "wait 1 \"type\":\"level_ready\"\n"
                               "wait 2 \"type\":\"transition\",\"shown\":false\n"
                               "press 240 863\nmove 330 770\nmove 470 620\n"
                               "wait 1 \"type\":\"reach\"\n"
                               "release\n"
                               "wait 2 \"type\":\"grip\"\n"
                               "quit\n");
    std::string out, trace = dir.File("t.jsonl");
    ASSERT_EQ(TestSupport::RunInRealWindow(dir.File("steps"), trace, "--seconds 180 --data-dir " + real, &out), 0)
        << out;

    auto records = TestSupport::ReadTraceFile(trace);
    std::vector<std::string> scenes;
    for (const auto& r : OfType(records, "scene")) scenes.push_back(r["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "Title", "Level01"}));
    auto grips = OfType(records, "grip");
    ASSERT_EQ(grips.size(), 2u) << "the start hold, then the swing's";
    auto reach = OfType(records, "reach");
    ASSERT_FALSE(reach.empty());
    EXPECT_TRUE(grips[1]["success"]) << grips[1].dump();
    EXPECT_NE(grips[1]["hold"], grips[0]["hold"]) << "the swing took the hand to another hold";
    EXPECT_GE(grips[1]["rt"].get<double>(), reach[0]["rt"].get<double>());
    // The game paces its own frames: the renderer, made before it said so, stops waiting for the
    // display (a present that waits would double every frame's working time at 120 Hz).
    auto window = OfType(records, "window");
    ASSERT_EQ(window.size(), 1u);
    if (window[0]["renderer"] != "software") {
        auto vsync = OfType(records, "vsync");
        ASSERT_FALSE(vsync.empty()) << out;
        EXPECT_FALSE(vsync.back()["on"]);
    }
}

}  // namespace
