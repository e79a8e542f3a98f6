// Whole matches, headless: the computer against a player driven the same way (an AIManager
// steering the player's climber under the shuttle), from Start to the result panel. With the
// fixed seed a match is the same every time.
#include <gtest/gtest.h>

#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "support/BadmintonDriver.h"
#include "support/BadmintonGame.h"

namespace {

class BadmintonMatchTest : public TestSupport::BadmintonGame {
protected:
    /// World y of the top of the view (camera at -2.9, half height 5).
    static constexpr float CameraTop = 2.1f;
    /// The player's climber steered under the shuttle by its own computer opponent.
    void DriveThePlayer() {
        ASSERT_NE(
            TestSupport::DrivePlayerByAI(*manager, *Engine::Scenes().GetActiveScene(), ai->distance, ai->multiplier),
            nullptr);
    }
    /// Plays one match; returns its rallies as "winner@x" and the number of hits per side.
    std::vector<std::string> PlayMatch(int& playerHits, int& aiHits) {
        OpenMatch(Vintrel::Difficulty::Medium, nullptr, true);
        DriveThePlayer();
        EXPECT_TRUE(Click("StartBtn"));
        EXPECT_TRUE(RunUntil([this] { return manager->GameOver(); }, 240)) << "the match never ended";
        Seconds(3.2);
        std::vector<std::string> rallies;
        for (const auto& p : TraceOf("point"))
            rallies.push_back(p["winner"].get<std::string>() + "@" + std::to_string(p["x"].get<float>()));
        playerHits = aiHits = 0;
        for (const auto& h : TraceOf("hit")) (h["racket"] == "PlayerClimber" ? playerHits : aiHits) += 1;
        return rallies;
    }
};

TEST_F(BadmintonMatchTest, AMatchAgainstADrivenPlayerEndsAtFivePointsAndRepeatsWithTheSameSeed) {
    int playerHits = 0, aiHits = 0;
    std::vector<std::string> first = PlayMatch(playerHits, aiHits);
    auto ends = TraceOf("match_end");
    ASSERT_EQ(ends.size(), 1u);
    int p = ends[0]["playerScore"], a = ends[0]["aiScore"];
    EXPECT_TRUE((p == 5) != (a == 5)) << p << "-" << a;
    EXPECT_EQ(first.size(), static_cast<size_t>(p + a)) << "one point record per rally";
    EXPECT_GT(playerHits, 0) << "both sides return the shuttle";
    EXPECT_GT(aiHits, 0);
    const char* panel = ends[0]["playerWin"].get<bool>() ? "LevelCompletePanel" : "GameOverPanel";
    EXPECT_TRUE(ActiveInHierarchy(panel));
    // Every serve after the first goes to the side that lost the rally before it.
    auto serves = TraceOf("serve");
    auto points = TraceOf("point");
    ASSERT_EQ(serves.size(), points.size());  // the first serve, then one after each rally but the last
    for (size_t k = 1; k < serves.size(); ++k)
        EXPECT_EQ(serves[k]["side"], points[k - 1]["winner"] == "ai" ? "player" : "ai") << "serve " << k;

    Restart();
    int playerHits2 = 0, aiHits2 = 0;
    std::vector<std::string> second = PlayMatch(playerHits2, aiHits2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(playerHits2, playerHits);
    EXPECT_EQ(aiHits2, aiHits);
}

TEST_F(BadmintonMatchTest, ScreenshotOfARallyInLandscape) {
    OpenMatch(Vintrel::Difficulty::Easy, nullptr, true);
    DriveThePlayer();
    ASSERT_TRUE(Click("StartBtn"));
    Seconds(2.5);
    Screenshot("badminton-match");
    ASSERT_EQ(Engine::Screen::Width(), 960);
    ASSERT_EQ(Engine::Screen::Height(), 540);
    // The net's Cream tape stands in the middle of the court, 1.3 units above the floor.
    auto creamIn = [this](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) {
                Engine::Rgba8 c = Pixel(x, y);
                if (c.r > 240 && c.g > 225 && c.b > 200) ++n;
            }
        return n;
    };
    int tapeY = static_cast<int>((CameraTop - (FloorY + 2.32f)) / 10.0f * 540);
    EXPECT_GT(creamIn(468, 492, tapeY - 6, tapeY + 6), 20);
    // The court floor is turf and soil (Moss or Rock Shade), not sky.
    Engine::Rgba8 floor = Pixel(200, 535);
    EXPECT_LT(floor.b, 120) << int(floor.r) << "," << int(floor.g) << "," << int(floor.b);
    // The score board's digits are Cream on the dark plate.
    EXPECT_GT(creamIn(400, 560, 40, 80), 100);
}

}  // namespace
