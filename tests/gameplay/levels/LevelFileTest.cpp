/*
 * Checks the rules a level file must satisfy, first on small made-up levels and then on the levels
 * the game ships. For the made-up ones, ValidLevel gives a level that passes, a patch breaks one
 * thing in it, and Problems() must name the fault. Values that do not fit their fields fail
 * earlier, with a FieldError while the JSON is being read. LoadLevelFile joins reading and
 * checking, and turns either kind of failure into a false result with an error text. The shipped
 * levels are reached through the level table, whose order is also the order of play.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "gameplay/levels/LevelFile.h"
#include "support/EngineFixture.h"

using namespace Vintrel;
using Engine::Json;

namespace {

/// A small level that passes every check; cases break one thing each.
Json ValidLevel() {
    return Json::parse(R"({
      "levelIndex": 4, "numberOfGrip": 3,
      "previousScene": {"sceneName": "Title"},
      "cameraMin": [-2.8, -5], "cameraMax": [2.8, 10],
      "start": "a",
      "holds": [ {"id": "a", "position": [0, -1]},
                 {"id": "ice", "kind": "slippery", "position": [1, 1]},
                 {"id": "tip", "kind": "trigger", "position": [-1, 2], "trigger": {"type": "tip", "data": "Hi"}},
                 {"id": "top", "position": [0, 4], "trigger": {"type": "end"}} ],
      "stars": [[0, 1]]
    })");
}

// Adds nothing of its own; the tests need the engine's setup and the temporary directory that
// comes with it.
class LevelFileTest : public TestSupport::EngineTest {};

TEST_F(LevelFileTest, AValidFileHasNoProblemsAndReadsItsFields) {
    LevelFile level;
    Engine::FromJsonInPlace(ValidLevel(), level);
    EXPECT_TRUE(level.Problems().empty());
    EXPECT_EQ(level.numberOfGrip, 3);
    ASSERT_EQ(level.holds.size(), 4u);
    EXPECT_EQ(level.holds[1].kind, "slippery");
    // The "ice" hold gives no frictionLimit, so 14 can only come from the default in the hold's
    // type.
    EXPECT_FLOAT_EQ(level.holds[1].frictionLimit, 14) << "defaults fill what the file leaves out";
    // A hold's trigger is optional and has to be tested before it is read; the plain holds have
    // none.
    ASSERT_TRUE(level.holds[2].trigger);
    EXPECT_EQ(level.holds[2].trigger->data, "Hi");
    ASSERT_TRUE(level.EndPosition());
    // The end position is that of the hold whose trigger has the type "end", here "top" at y = 4.
    EXPECT_EQ(level.EndPosition()->y, 4);
}

TEST_F(LevelFileTest, EachBrokenRuleIsNamed) {
    struct Case {
        const char* name;
        const char* patch;  // merged into the valid level
        const char* problem;
    };
    // The less obvious cases: the empty camera has its right edge at -3, left of its left edge at
    // -2.8; the second end is a trigger area, so ends are counted over holds and areas together;
    // and the hold outside the view is at x = 4, past the edge at 2.8.
    const Case cases[] = {
        {"no grips", R"({"numberOfGrip": 0})", "numberOfGrip"},
        {"no exit scene", R"({"previousScene": {"sceneName": ""}})", "previousScene"},
        {"empty camera", R"({"cameraMax": [-3, 10]})", "camera bounds"},
        {"missing start", R"({"start": "zz"})", "start hold"},
        {"trigger start", R"({"start": "tip"})", "start hold cannot be a trigger"},
        {"no end", R"({"holds": [{"id": "a", "position": [0, -1]}]})", "exactly one end"},
        {"two ends", R"({"triggers": [{"position": [0, 5], "trigger": {"type": "end"}}]})", "exactly one end"},
        {"bad kind", R"({"holds": [{"id": "a", "kind": "sticky", "position": [0, -1]},
                                   {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "unknown kind"},
        {"twin ids", R"({"holds": [{"id": "a", "position": [0, -1]}, {"id": "a", "position": [1, 0]},
                                   {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "two holds"},
        {"outside", R"({"holds": [{"id": "a", "position": [4, -1]},
                                  {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "outside the camera"},
        {"bare trigger hold",
         R"({"holds": [{"id": "a", "position": [0, -1]}, {"id": "t", "kind": "trigger", "position": [1, 1]},
                                            {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "without a trigger"},
        {"bad trigger type", R"({"triggers": [{"position": [0, 1], "trigger": {"type": "boost"}}]})", "unknown type"},
        {"negative vine", R"({"holds": [{"id": "a", "position": [0, -1], "vine": -1},
                                        {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "vine shorter than 0"},
        {"swinging end", R"({"holds": [{"id": "a", "position": [0, -1]},
                                        {"id": "top", "position": [0, 4], "vine": 1, "trigger": {"type": "end"}}]})",
         "not a plain hold"},
        {"swinging ice", R"({"holds": [{"id": "a", "position": [0, -1]},
                                      {"id": "i", "kind": "slippery", "position": [1, 1], "vine": 1},
                                      {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         "not a plain hold"},
    };
    for (const Case& c : cases) {
        Json j = ValidLevel();
        // A merge patch replaces a whole array and does not merge its elements. That is why a case
        // that changes one hold lists the others it needs again, including an end hold, and why
        // the "no end" case only has to leave that hold out.
        j.merge_patch(Json::parse(c.patch));
        LevelFile level;
        Engine::FromJsonInPlace(j, level);
        std::vector<std::string> problems = level.Problems();
        // Only part of a message has to match and other problems may be present, since one patch
        // can break several rules. The first problem is printed when the expected one is missing.
        bool named = std::any_of(problems.begin(), problems.end(),
                                 [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
        EXPECT_TRUE(named) << c.name << ": " << (problems.empty() ? "no problem found" : problems.front());
    }
}

TEST_F(LevelFileTest, LoadingReportsMissingAndMalformedFiles) {
    std::string error;
    // The file does not exist in any asset root, and the error must name it so that the reader
    // knows which level failed.
    EXPECT_FALSE(LoadLevelFile("levels/NoSuchLevel.json", &error));
    EXPECT_NE(error.find("NoSuchLevel"), std::string::npos);
    // The two files fail in different ways: Wrong.json has text where a number belongs and cannot
    // be read, while Endless.json can be read but has no start and no end, so the checks refuse
    // it.
    TestSupport::WriteFile(dir.Path() + "/data/levels/Wrong.json", R"({"numberOfGrip": "three"})");
    TestSupport::WriteFile(dir.Path() + "/data/levels/Endless.json", R"({"numberOfGrip": 3})");
    // From here on "levels/..." is also looked up in the temporary data directory, where the two
    // files were just written.
    Engine::Assets::AddRoot(dir.Path() + "/data");
    EXPECT_FALSE(LoadLevelFile("levels/Wrong.json", &error));
    EXPECT_FALSE(LoadLevelFile("levels/Endless.json", &error));
    EXPECT_NE(error.find("Endless"), std::string::npos);
    EXPECT_EQ(LevelFilePath(3), "levels/Level03.json");
}

/// The shipped levels, by table order.
std::vector<LevelFile> ShippedLevels() {
    LevelsDetails table;
    Engine::FromJsonInPlace(*Engine::Assets::LoadJson("tables/levels.json"), table);
    std::vector<LevelFile> out;
    for (const LevelInfo& info : table.levels) {
        std::string error;
        auto level = LoadLevelFile(LevelFilePath(info.levelIndex), &error);
        EXPECT_TRUE(level) << error;
        // A level that cannot be loaded is reported and left out, so the others are still checked.
        // The returned list can then be shorter than the table.
        if (!level) continue;
        EXPECT_EQ(level->levelIndex, info.levelIndex) << "the file's index matches the table's";
        out.push_back(*level);
    }
    return out;
}

TEST_F(LevelFileTest, TheTableStartsWithTheTutorialAndNumbersItsLevelsInPlayOrder) {
    LevelsDetails table;
    Engine::FromJsonInPlace(*Engine::Assets::LoadJson("tables/levels.json"), table);
    ASSERT_GE(table.levels.size(), 13u);
    EXPECT_EQ(table.levels.front().levelScene.sceneName, "Tutorial");
    EXPECT_EQ(table.levels.front().levelIndex, 0);
    for (size_t k = 0; k < table.levels.size(); ++k) {
        // An index must equal its place in the table, so levels are numbered from 0 without gaps
        // or repeats.
        EXPECT_EQ(table.levels[k].levelIndex, static_cast<int>(k));
        EXPECT_TRUE(Engine::Assets::Exists("scenes/" + table.levels[k].levelScene.sceneName + ".json"));
    }
}

TEST_F(LevelFileTest, ShippedLevelsFitAPhoneClimbUpwardsAndGetHarder) {
    std::vector<LevelFile> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    // Higher than a level's grip budget is expected to be, so the first level of a world passes
    // the comparison below whatever its budget.
    int previousGrips = 1000;
    int previousWorld = -1;
    for (const LevelFile& level : levels) {
        SCOPED_TRACE(level.title);
        // Worlds of ten levels: each one starts gently again.
        int world = level.levelIndex <= 0 ? -1 : (level.levelIndex - 1) / 10;
        // Levels 1 to 10 give world 0 and 11 to 20 give world 1, because the index is reduced by
        // one before the division. Level 0 gets -1 and stands apart, so its budget does not limit
        // level 1.
        if (world != previousWorld) previousGrips = 1000;
        previousWorld = world;
        EXPECT_LE(level.numberOfGrip, previousGrips) << "the grip budget never grows within a world";
        previousGrips = level.numberOfGrip;
        const HoldSpec* start = level.FindHold(level.start);
        ASSERT_NE(start, nullptr);
        for (const HoldSpec& h : level.holds) EXPECT_LE(std::abs(h.position.x), 2.3f) << h.id << " is off the screen";
        // The view is 5.625 units wide: no sideways scrolling.
        EXPECT_GE(level.cameraMin.x, -2.82f);
        EXPECT_LE(level.cameraMax.x, 2.82f);
        ASSERT_TRUE(level.EndPosition());
        EXPECT_GT(level.EndPosition()->y, start->position.y + 7) << "a climb, not a walk";
        EXPECT_GE(level.cameraMax.y, level.EndPosition()->y + 3) << "the end stays in view";
        EXPECT_GE(level.stars.size(), 3u);
    }
    // Compares the last level with the one after the tutorial, so the growth is asked for over the
    // whole game and not from one level to the next.
    EXPECT_GT(levels.back().EndPosition()->y, levels[1].EndPosition()->y + 6) << "later levels are longer";
}

}  // namespace

namespace {

TEST_F(LevelFileTest, CoordinatesOutOfReachAreRefusedBeforeAnythingIsBuilt) {
    // The two groups fail at different stages. A float holds up to about 3.4e38, so 8e38 does not
    // fit, and neither 2.5 nor 3000000000 fits an int, whose largest value is 2147483647. In
    // contrast 1e30 and 3e38 can be read, and the checks on the level must refuse them.
    struct Case {
        const char* name;
        const char* patch;
        bool readable;  // the numbers fit their fields; the checks refuse them
    } cases[] = {
        {"star at 8e38", R"({"stars": [[0, 8e38]]})", false},
        {"grips 2.5", R"({"numberOfGrip": 2.5})", false},
        {"grips 3e9", R"({"numberOfGrip": 3000000000})", false},
        {"star at 1e30", R"({"stars": [[1e30, 0]]})", true},
        {"star far out", R"({"stars": [[0, 20000]]})", true},
        {"hold at -5e38", R"({"holds": [{"id": "a", "position": [0, -5e38]}]})", false},
        {"huge radius", R"({"holds": [{"id": "a", "position": [0, -1], "radius": 1e20},
                                      {"id": "top", "position": [0, 4], "trigger": {"type": "end"}}]})",
         true},
        {"camera top 1e6", R"({"cameraMax": [2.8, 1e6]})", true},
        {"camera top 1.3e8", R"({"cameraMax": [2.8, 1.3e8]})", true},
        {"camera wide", R"({"cameraMin": [-9000, -5], "cameraMax": [9000, 10]})", true},
        {"ground far", R"({"ground": [{"position": [0, 0], "size": [1e9, 1]}]})", true},
        {"platform point", R"({"platforms": [{"id": "p", "points": [[0, 0], [0, -1e12]]}]})", true},
        {"rail anchor", R"({"rails": [{"anchors": [[0, 0], [3e38, 0]]}]})", true},
    };
    for (const auto& c : cases) {
        Json j = ValidLevel();
        j.merge_patch(Json::parse(c.patch));
        LevelFile level;
        if (!c.readable) {
            // Reading has to stop with an exception here; a value that was quietly cut down to fit
            // would reach the checks as a different number.
            EXPECT_THROW(Engine::FromJsonInPlace(j, level), Engine::FieldError) << c.name;
            continue;
        }
        Engine::FromJsonInPlace(j, level);
        std::vector<std::string> problems = level.Problems();
        ASSERT_FALSE(problems.empty()) << c.name;
        bool named = std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
            // Either wording is accepted, because a readable number can be refused as not finite
            // or because the level would span too much.
            return p.find("not finite") != std::string::npos || p.find("span more than") != std::string::npos;
        });
        EXPECT_TRUE(named) << c.name << ": " << problems.front();
    }
    // Through the loader, too: a clear error, and no Box2D assert.
    Json far = ValidLevel();
    // The same value as in the first case, now written to a file to follow the path the game uses.
    far["stars"] = Json::array({Json::array({0, 8e38})});
    TestSupport::WriteFile(dir.Path() + "/data/levels/Far.json", far.dump());
    Engine::Assets::AddRoot(dir.Path() + "/data");
    std::string error;
    EXPECT_FALSE(LoadLevelFile("levels/Far.json", &error));
    // LoadLevelFile returns false and does not let the exception out, and its text must still
    // point to the exact element, stars[0].
    EXPECT_NE(error.find("stars[0]"), std::string::npos) << error;
}

}  // namespace
