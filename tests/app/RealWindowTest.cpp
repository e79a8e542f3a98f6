// The real window under a real X server (Xvfb), with real mouse input from xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Fields.h"
#include "support/TempDir.h"

namespace {

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RealWindowTest, WindowOpensAtPortraitSizeAndMouseDragsReachThePointerEvents) {
    if (!Have("xvfb-run") || !Have("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    TestSupport::TempDir dir;
    std::string trace = dir.File("t.jsonl");
    // xdotool waits for the window to appear (--sync), then presses, drags and releases in it.
    std::string inner = std::string("unset SDL_VIDEODRIVER; ") + CRAGLINE_BINARY +
                        " --scene PointerTest --seconds 5 --data-dir " + dir.File("d") + " --trace " + trace +
                        " & pid=$!; w=$(xdotool search --sync --onlyvisible --name Cragline | head -n1);"
                        " xdotool mousemove --window $w 200 700 mousedown 1 mousemove --window $w 230 640"
                        " mousemove --window $w 260 560 mousemove --window $w 300 420 mouseup 1; wait $pid";
    std::string cmd =
        "ALSOFT_DRIVERS=null timeout 60 xvfb-run -a -s '-screen 0 540x960x24' bash -c '" + inner + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::ifstream in(trace);
    std::string line;
    std::vector<std::string> events;
    Engine::Json window;
    while (std::getline(in, line)) {
        auto j = Engine::Json::parse(line);
        if (j["type"] == "window") window = j;
        if (j["type"] == "pointer") events.push_back(j["event"].get<std::string>());
    }
    ASSERT_FALSE(window.is_null());
    EXPECT_EQ(window["width"], 540);
    EXPECT_EQ(window["height"], 960);
    EXPECT_NE(window["renderer"], "none");
    std::vector<std::string> expected{"down", "begin_drag", "drag", "end_drag", "up"};
    std::vector<std::string> firsts;
    for (auto& e : events)
        if (firsts.empty() || firsts.back() != e) firsts.push_back(e);
    EXPECT_EQ(firsts, expected) << "a real press, drag and release";
}

}  // namespace
