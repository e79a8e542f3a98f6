/*
 * Writes small levels as JSON, lets the bot search them for a climb, and checks the route, the
 * touches and the replay it returns. WriteLevel must run before Solve or Check, because it creates
 * the level file and adds its folder to the asset roots. The edge tests build a level per side
 * position and also check that a climber who lands on the ledge gets back to the start hold. The
 * remaining tests cover a search that has to fail, by distance or by an unknown index.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "gameplay/levels/GroundReach.h"
#include "gameplay/levels/LevelBot.h"
#include "support/EngineFixture.h"
#include "support/LevelFixture.h"

using namespace Vintrel;

namespace {

/// A data folder of its own with one short trial level as levelIndex 7, built from the game's own
/// rig and templates.
class LevelBotTest : public TestSupport::EngineTest {
protected:
    // Both arguments are raw JSON arrays pasted into the level text, so they must be valid JSON
    // themselves. The default ground is 5.8 wide, a little more than the 5.625 between the
    // camera's side limits.
    void WriteLevel(const std::string& holds,
                    const std::string& ground = R"([{"position": [0, -4.9], "size": [5.8, 1.2]}])") {
        std::string data = dir.Path() + "/data";
        TestSupport::WriteOneLevelScene(data, "BotTrial");
        TestSupport::WriteFile(data + "/levels/Level07.json", R"({
            "levelIndex": 7, "numberOfGrip": 3, "previousScene": {"sceneName": "Title"},
            "cameraMin": [-2.8125, -5.4], "cameraMax": [2.8125, 12], "start": "a",
            "ground": )" + ground + R"(,
            "holds": )" + holds + R"(, "stars": [[0.2, 0.4]]})");
        Engine::Assets::AddRoot(data);
    }
};

TEST_F(LevelBotTest, FindsAClimbThroughTouchesThatReplaysToTheEnd) {
    // Each step is within the hand's reach: a to b is (1.4, 1.8), about 2.28 units, b to c about
    // 2.22 and c to top about 2.11.
    WriteLevel(R"([{"id": "a", "position": [-0.6, -1.2]}, {"id": "b", "position": [0.8, 0.6]},
                   {"id": "c", "position": [-0.5, 2.4]}, {"id": "top", "position": [0.6, 4.2], "trigger": {"type": "end"}}])");
    LevelBot::Result r = LevelBot::Solve(7);
    ASSERT_TRUE(r.solved) << r.error;
    ASSERT_FALSE(r.actions.empty());
    EXPECT_EQ(r.route.front(), "a");
    EXPECT_EQ(r.route.back(), "top");
    EXPECT_GE(r.actions.front().at, 2.5) << "nothing before the transition screen has gone";
    EXPECT_EQ(r.actions.front().kind, Engine::ScriptAction::Kind::Press);
    for (const auto& a : r.actions) {
        // The finger stays clear of the HUD's buttons and the tip banner at the top.
        if (a.kind != Engine::ScriptAction::Kind::Release) {
            EXPECT_GE(a.point.y, 330);
        }
    }
    EXPECT_TRUE(r.replay.complete);
    EXPECT_EQ(r.replay.misses, 0);

    LevelRun again = LevelBot::Replay(7, r.actions);
    EXPECT_TRUE(again.complete);
    // An equal frame count shows that the same touches give the same run, which a stored solution
    // depends on.
    EXPECT_EQ(again.frames, r.replay.frames);
}

/// A start hold and a ledge under it at `x`, and an end hold within reach towards the middle.
class EdgeHoldTest : public LevelBotTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        LevelBotTest::SetUp();
        float x = GetParam();
        // Points from the nearer wall to the middle: x = -2 puts the end hold at -1, x = 2 puts it
        // at 1. Either way it is (1, 1.6) away, about 1.89 units.
        float inwards = x > 0 ? -1.0f : 1.0f;
        WriteLevel(R"([{"id": "a", "position": [)" + std::to_string(x) + R"(, -1.2]},
                       {"id": "top", "position": [)" + std::to_string(x + inwards) +
                       R"(, 0.4], "trigger": {"type": "end"}}])",
                   R"([{"position": [)" + std::to_string(x) + R"(, -4.9], "size": [1.4, 1.2]}])");
    }
};

TEST_P(EdgeHoldTest, AClimberHangingNearTheSideWallSwingsToAHoldInReach) {
    LevelBot::Options options;
    options.maxAttempts = 60;
    LevelBot::Result r = LevelBot::Solve(7, options);
    ASSERT_TRUE(r.solved) << "start hold at x " << GetParam() << ": " << r.error;
    EXPECT_EQ(r.route.front(), "a");
    EXPECT_EQ(r.route.back(), "top");
    EXPECT_TRUE(r.replay.complete);
}

TEST_P(EdgeHoldTest, AClimberLandingOnALedgeNearTheSideWallWalksBackOn) {
    std::vector<GroundReach::Landing> landings = GroundReach::Check(7);
    // The one ledge is expected to give three landing spots; the exact count keeps the loop from
    // passing on fewer.
    ASSERT_EQ(landings.size(), 3u);
    for (const GroundReach::Landing& l : landings) {
        EXPECT_TRUE(l.reached) << "ledge at x " << GetParam() << ", landing at x " << l.x;
        // The way back has to lead to the start hold; reaching the end hold straight from the
        // ledge would not count.
        EXPECT_EQ(l.hold, "a") << "landing at x " << l.x;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, EdgeHoldTest, ::testing::Values(-2.0f, -1.5f, 1.5f, 2.0f));

TEST_F(LevelBotTest, GivesUpOnAnEndOutOfReach) {
    // From b to the end hold is 7.4 units upwards, with nothing between them to hold.
    WriteLevel(R"([{"id": "a", "position": [-0.6, -1.2]}, {"id": "b", "position": [0.8, 0.6]},
                   {"id": "top", "position": [0.6, 8.0], "trigger": {"type": "end"}}])");
    LevelBot::Options options;
    options.maxAttempts = 40;
    LevelBot::Result r = LevelBot::Solve(7, options);
    EXPECT_FALSE(r.solved);
    EXPECT_FALSE(r.error.empty());
    // The limit is a ceiling, so the search may give up earlier, but it must leave a reason in
    // `error`.
    EXPECT_LE(r.attempts, 40);
}

TEST_F(LevelBotTest, AnUnknownLevelIsAnError) {
    // This test writes no level, and the message has to name the index that was asked for.
    LevelBot::Result r = LevelBot::Solve(42);
    EXPECT_FALSE(r.solved);
    EXPECT_NE(r.error.find("42"), std::string::npos);
}

}  // namespace
