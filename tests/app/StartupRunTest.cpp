// Runs the real binary headless, as a player's first and second start would.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Fields.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using TestSupport::RunGame;

// Keeps the trace's order, so the index of an entry is the order in which scenes opened; the
// second value is the time written in the record.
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
    ASSERT_EQ(save.size(), 278u);
    EXPECT_TRUE(std::filesystem::exists(data + "/game_data/fbData"));
    auto scenes = ScenesIn(TestSupport::ReadTraceFile(trace));
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].first, "Splash");
    EXPECT_EQ(scenes[1].first, "Tutorial");
    EXPECT_NEAR(scenes[1].second, 4.5, 0.05) << "loaded 3 s after start, behind the 1.5 s transition hold";
    // Stays at -1 if the trace has no load record for the tutorial, which then fails the check
    // against 3.0.
    double loadStarted = -1;
    for (auto& r : TestSupport::ReadTraceFile(trace))
        if (r["type"] == "scene_load" && r["name"] == "Tutorial") loadStarted = r["t"].get<double>();
    EXPECT_NEAR(loadStarted, 3.0, 0.02);

    // Finish the tutorial by hand: the save's flag is all that decides.
    size_t at = save.find("\"Tutorial\":true");
    ASSERT_NE(at, std::string::npos);
    // The 15 is the length of "Tutorial":true with its quotes, so the rest of the save follows
    // unchanged after the new value.
    std::string edited = save.substr(0, at) + "\"Tutorial\":false" + save.substr(at + 15);
    // "false" has one letter more than "true", so the length byte at index 22 must grow by one to
    // match the edited text. The cast through unsigned char keeps the sum right for byte values
    // above 127.
    edited[22] = static_cast<char>(static_cast<unsigned char>(edited[22]) + 1);  // one byte longer
    TestSupport::WriteFile(data + "/game_data/playerData.mm", edited);
    ASSERT_EQ(RunGame("--headless --data-dir " + data + " --seconds 5 --trace " + trace, &out), 0) << out;
    scenes = ScenesIn(TestSupport::ReadTraceFile(trace));
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].first, "Title");
}

TEST(StartupRunTest, SameSeedAndInputGiveTheSameTrace) {
    // Two separate data folders make both runs first starts; a shared one would let the second run
    // find the save of the first.
    TestSupport::TempDir a, b;
    ASSERT_EQ(RunGame("--headless --data-dir " + a.File("d") + " --seconds 5.5 --seed 3 --trace " + a.File("t")), 0);
    ASSERT_EQ(RunGame("--headless --data-dir " + b.File("d") + " --seconds 5.5 --seed 3 --trace " + b.File("t")), 0);
    auto ta = TestSupport::ReadTraceFile(a.File("t")), tb = TestSupport::ReadTraceFile(b.File("t"));
    // Checked with an assertion that stops the test, because the loop below indexes both traces
    // with the same counter.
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
        {"--headless --seconds 1 --script " + dir.Path(), 2, "Is a directory"},
        {"--headless --seconds 1 --script /dev/zero", 2, "is larger than"},
        {"--headless --seconds 1 --script ''", 2, "--script needs a file"},
        {"--headless --seconds 1 --trace ''", 2, "--trace needs a file"},
        {"--headless --seconds 2 --trace /dev/full", 2, "cannot write trace file /dev/full"},
    };
    for (const auto& c : cases) {
        std::string out;
        // The data folder is added after the case's own arguments, so a bare --seconds is followed
        // by another option rather than by the end of the line, and must still be reported as
        // lacking its value.
        EXPECT_EQ(RunGame(c.args + " --data-dir " + dir.File("d"), &out), c.code) << c.args;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
}

TEST(StartupRunTest, WithoutADisplayTheWindowedGameNamesTheHeadlessCommand) {
    std::string out;
    const char* display = getenv("DISPLAY");
    // Copied before the variable is removed, since the text getenv points to may not outlive
    // unsetenv. Afterwards the pointer is used only to tell whether DISPLAY was set at all.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The game inherits this process's environment, so it has to run between removing the
    // variables and putting DISPLAY back.
    int code = RunGame("", &out);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one clear line";
}

TEST(StartupRunTest, PlaygroundScreenshotShowsTheScene) {
    TestSupport::TempDir dir;
    // The picture is taken at 1.5 s, inside the 2 s run, so the file exists once the game has
    // ended.
    TestSupport::WriteFile(dir.File("s.jsonl"), "{\"at\": 1.5, \"screenshot\": \"" + dir.File("play.png") + "\"}\n");
    std::string out;
    ASSERT_EQ(RunGame("--headless --scene Playground --seconds 2 --data-dir " + dir.File("d") + " --script " +
                          dir.File("s.jsonl"),
                      &out),
              0)
        << out;
    SDL_Surface* raw = IMG_Load(dir.File("play.png").c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // Converted to four bytes a pixel so that a pixel can be read as one 32-bit value, whatever
    // format the PNG was loaded in. The result is a new surface, so the loaded one can be freed at
    // once.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(img->w, 540);
    EXPECT_EQ(img->h, 960);
    std::set<uint32_t> colours;
    // Every third pixel each way gives 180 by 320 samples, plenty for counting colours. Rows are
    // found through the pitch, which is in bytes and may include padding, hence the division by 4.
    for (int y = 0; y < img->h; y += 3)
        for (int x = 0; x < img->w; x += 3)
            colours.insert(static_cast<uint32_t*>(img->pixels)[y * (img->pitch / 4) + x]);
    SDL_FreeSurface(img);
    EXPECT_GT(colours.size(), 200u) << "sky, ground and bodies, not one flat colour";
}

}  // namespace
