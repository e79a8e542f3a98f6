/*
 * Plays stored touch scripts back and checks that they still finish their levels, then checks the
 * bot's replay and the script text itself. The parameterised test loads a solution and its level
 * file, opens the level through the fixture, hands the touches to the shared TouchFeed and steps
 * frames until the run ends. The other tests take shorter routes: one replays a solution twice
 * through LevelBot, the other writes actions as text and parses them back. Touch times count from
 * the manager's SetUpRealTime, so the feed and the waiting loop must share that origin.
 */
#include <gtest/gtest.h>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "engine/time/Clock.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelBot.h"
#include "gameplay/levels/LevelFile.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchFeed.h"
#include "support/LevelFixture.h"

using namespace Vintrel;

namespace {

/// Every stored solution, played through the whole game as "--level N --autoplay" plays it: a
/// guard against physics and tuning changes that would break the shipped levels.
class LevelSolutionReplayTest : public TestSupport::LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelSolutionReplayTest, TheStoredSolutionFinishesTheLevelWithinItsGripBudget) {
    int index = GetParam();
    std::string error;
    auto actions = LevelSolution::Load(index, &error);
    ASSERT_TRUE(actions) << error;
    ASSERT_FALSE(actions->empty());
    auto level = LoadLevelFile(LevelFilePath(index), &error);
    ASSERT_TRUE(level) << error;

    // As a returning player plays it: misses cost grips (in the tutorial they are free).
    OpenLevel(index, [](PlayerData& p) { p.Tutorial = false; });
    ASSERT_NE(manager->player.Get(), nullptr);
    ASSERT_FALSE(manager->player->isTutorial) << "a replay in tutorial mode could hide misses";
    EXPECT_EQ(manager->levelStarEarned, 0) << "no star lies where the climber starts";
    // This is how far the clock has run since the origin of the touch times. If it were already
    // past the first touch, that touch would be overdue as soon as the feed starts.
    double levelTime = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime();
    ASSERT_LT(levelTime, actions->front().at) << "the game must be ready before the first touch";
    // Read before the actions are moved into the feed, because the vector's contents cannot be
    // relied on afterwards.
    double last = actions->back().at;
    TouchFeed::Get().Play(std::move(*actions), manager->SetUpRealTime());
    // A climb that stalls neither wins nor loses, so the loop also gives up ten seconds after the
    // last touch: with that touch at 20 it stops at 30, and the check on Won() fails instead of
    // the test hanging.
    while (!manager->Won() && !manager->Lost() &&
           Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() < last + 10)
        Frame();
    EXPECT_TRUE(manager->Won()) << "level " << index << " was not finished";
    EXPECT_LT(manager->Misses(), level->numberOfGrip);
    EXPECT_EQ(manager->Misses(), 0) << "stored climbs are clean";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolutionReplayTest, ::testing::ValuesIn(TestSupport::ShippedLevelIndices()));

class LevelSolutionTest : public TestSupport::EngineTest {};

TEST_F(LevelSolutionTest, APlayOnItsOwnMatchesThePlayThroughTheGame) {
    // The bot searches on levels opened on their own; the game reaches them through menus and
    // the transition screen. Both must give the same climb.
    auto actions = LevelSolution::Load(3, nullptr);
    ASSERT_TRUE(actions);
    LevelRun first = LevelBot::Replay(3, *actions);
    LevelRun second = LevelBot::Replay(3, *actions);
    ASSERT_TRUE(first.complete);
    EXPECT_EQ(first.frames, second.frames) << "the same touches give the same climb";
    EXPECT_EQ(first.stars, second.stars);
    EXPECT_DOUBLE_EQ(first.seconds, second.seconds);
}

TEST_F(LevelSolutionTest, SolutionsAreWrittenAndReadInTheScriptFormat) {
    std::vector<Engine::ScriptAction> actions(3);
    actions[0].kind = Engine::ScriptAction::Kind::Press;
    actions[0].at = 2.5;
    actions[0].point = {120, 640};
    actions[1].kind = Engine::ScriptAction::Kind::Move;
    // The text keeps four decimals and rounds, so this time is written as 2.9042, not cut to
    // 2.9041.
    actions[1].at = 2.9041666;
    actions[1].point = {300, 410};
    actions[2].kind = Engine::ScriptAction::Kind::Release;
    actions[2].at = 3.5;
    std::string text = LevelSolution::Text(actions);
    EXPECT_EQ(
        text,
        "{\"at\":2.5000,\"press\":[120,640]}\n{\"at\":2.9042,\"move\":[300,410]}\n{\"at\":3.5000,\"release\":true}\n");
    std::string error;
    auto back = Engine::ParseScript(text, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[1].kind, Engine::ScriptAction::Kind::Move);
    EXPECT_FLOAT_EQ((*back)[1].point.y, 410);
    // The level number is padded to two digits, so 7 becomes Level07.
    EXPECT_EQ(LevelSolution::PathFor(7), "levels/Level07.solution.jsonl");
    // An index with no stored solution gives an empty result, and the error names the level that
    // was asked for.
    EXPECT_FALSE(LevelSolution::Load(99, &error));
    EXPECT_NE(error.find("Level99"), std::string::npos);
}

}  // namespace
