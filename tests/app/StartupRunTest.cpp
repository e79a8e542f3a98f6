// Runs the real binary headless, as a player's first and second start would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Fields.h"
#include "support/TempDir.h"

namespace {

int RunGame(const std::string& args, std::string* output = nullptr) {
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + CRAGLINE_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Engine::Json> ReadTrace(const std::string& path) {
    std::vector<Engine::Json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(Engine::Json::parse(line));
    return out;
}

std::vector<std::pair<std::string, double>> ScenesIn(const std::vector<Engine::Json>& trace) {
    std::vector<std::pair<std::string, double>> out;
    for (auto& r : trace)
        if (r["type"] == "scene") out.emplace_back(r["name"].get<std::string>(), r["t"].get<double>());
    return out;
}

TEST(StartupRunTest, FirstRunGoesToTheTutorialAndTheNextToTheTitleOnceTheTutorialIsDone) {
    TestSupport::TempDir dir;
    std::string data = dir.File("d"), trace = dir.File("t.jsonl");
    std::string out;
    ASSERT_EQ(RunGame("--headless --data-dir " + data + " --seconds 5 --seed 7 --trace " + trace, &out), 0) << out;
    std::string save = TestSupport::ReadFile(data + "/game_data/playerData.mm");
    ASSERT_EQ(save.size(), 240u);
    EXPECT_TRUE(std::filesystem::exists(data + "/game_data/fbData"));
    auto scenes = ScenesIn(ReadTrace(trace));
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].first, "Splash");
    EXPECT_EQ(scenes[1].first, "Tutorial");
    EXPECT_NEAR(scenes[1].second, 4.5, 0.05) << "loaded 3 s after start, behind the 1.5 s transition hold";
    double loadStarted = -1;
    for (auto& r : ReadTrace(trace))
        if (r["type"] == "scene_load" && r["name"] == "Tutorial") loadStarted = r["t"].get<double>();
    EXPECT_NEAR(loadStarted, 3.0, 0.02);

    // Finish the tutorial by hand: the save's flag is all that decides.
    size_t at = save.find("\"Tutorial\":true");
    ASSERT_NE(at, std::string::npos);
    std::string edited = save.substr(0, at) + "\"Tutorial\":false" + save.substr(at + 15);
    edited[22] = static_cast<char>(static_cast<unsigned char>(edited[22]) + 1);  // one byte longer
    TestSupport::WriteFile(data + "/game_data/playerData.mm", edited);
    ASSERT_EQ(RunGame("--headless --data-dir " + data + " --seconds 5 --trace " + trace, &out), 0) << out;
    scenes = ScenesIn(ReadTrace(trace));
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].first, "Title");
}

TEST(StartupRunTest, SameSeedAndInputGiveTheSameTrace) {
    TestSupport::TempDir a, b;
    ASSERT_EQ(RunGame("--headless --data-dir " + a.File("d") + " --seconds 5.5 --seed 3 --trace " + a.File("t")), 0);
    ASSERT_EQ(RunGame("--headless --data-dir " + b.File("d") + " --seconds 5.5 --seed 3 --trace " + b.File("t")), 0);
    auto ta = ReadTrace(a.File("t")), tb = ReadTrace(b.File("t"));
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        ta[i].erase("message");  // log lines name the data folder, which differs
        tb[i].erase("message");
        EXPECT_EQ(ta[i], tb[i]) << i;
    }
}

TEST(StartupRunTest, BadCommandLinesAndScriptsFailClearly) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.File("bad.jsonl"), "{\"at\": 1, \"press\": [1, 2]}\n{\"at\": 2, \"jump\": true}\n");
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--bogus", 2, "unknown option --bogus"},
        {"--seconds", 2, "--seconds needs"},
        {"--seed abc", 2, "--seed needs a whole number"},
        {"--headless --seconds 1 --script " + dir.File("missing.jsonl"), 2, "cannot read script"},
        {"--headless --seconds 1 --script " + dir.File("bad.jsonl"), 2, "line 2"},
        {"--help", 0, "--headless"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunGame(c.args + " --data-dir " + dir.File("d"), &out), c.code) << c.args;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
}

TEST(StartupRunTest, WithoutADisplayTheWindowedGameNamesTheHeadlessCommand) {
    std::string out;
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + CRAGLINE_BINARY + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[1024];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one clear line";
}

}  // namespace
