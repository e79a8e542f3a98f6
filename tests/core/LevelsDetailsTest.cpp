/*
 * Checks LevelsDetails as a lookup table and as JSON data. A lookup compares levelIndex and
 * returns a pointer into the levels list, or null when no entry matches, so positions and gaps in
 * the list do not matter.
 */
#include <gtest/gtest.h>

#include "core/LevelsDetails.h"

using namespace Vintrel;

namespace {

TEST(LevelsDetailsTest, GetLevelInfoSearchesByLevelIndexNotPosition) {
    LevelsDetails details;
    // The list is out of order, holds index 2 twice and lacks index 1, so looking up by position
    // would give a wrong entry.
    details.levels = {{{"Level03", "scenes/Level03.json", 4}, 2, 5},
                      {{"Level01", "scenes/Level01.json", 2}, 0, 3},
                      {{"Level03b", "scenes/Level03b.json", 5}, 2, 9}};
    ASSERT_NE(details.GetLevelInfo(0), nullptr);
    EXPECT_EQ(details.GetLevelInfo(0)->levelScene.sceneName, "Level01");
    EXPECT_EQ(details.GetLevelInfo(2), &details.levels[0]);  // the first entry with that index
    EXPECT_EQ(details.GetLevelInfo(1), nullptr);
    EXPECT_EQ(details.GetLevelInfo(3), nullptr);
    EXPECT_EQ(LevelsDetails{}.GetLevelInfo(0), nullptr);
}

TEST(LevelsDetailsTest, TableReadsFromJson) {
    LevelsDetails details;
    // The second entry has no levelScene or moveFor3Stars, to show what missing keys leave behind.
    Engine::FromJsonInPlace(Engine::Json::parse(R"({"levels":[{"levelScene":{"sceneName":"Level01","scenePath":"p",
        "buildIndex":2},"levelIndex":0,"moveFor3Stars":4},{"levelIndex":1}]})"),
                            details);
    ASSERT_EQ(details.levels.size(), 2u);
    EXPECT_EQ(details.levels[0].levelScene, (SerializedScene{"Level01", "p", 2}));
    EXPECT_EQ(details.levels[0].moveFor3Stars, 4);
    EXPECT_EQ(details.levels[1].levelScene.buildIndex, -1);  // absent keys keep the defaults
    EXPECT_EQ(Engine::ToJson(details.levels[1]).dump(),
              R"({"levelScene":{"sceneName":"","scenePath":"","buildIndex":-1},"levelIndex":1,"moveFor3Stars":0})");
}

}  // namespace
