// A full-screen advert over the badminton match: the rally stands still under it and goes on
// from the same place afterwards.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "support/BadmintonDriver.h"
#include "support/BadmintonGame.h"

namespace {

// Lets a second computer opponent steer the player's climber, so a real rally is running when the
// rewarded house advert opens. The test notes the shuttle's position and both scores once the
// pause has taken hold, then compares them late in the advert and again after it closes. Manager,
// ball and ai come from the BadmintonGame fixture, which this class uses unchanged.
class BadmintonAdvertPauseTest : public TestSupport::BadmintonGame {};

TEST_F(BadmintonAdvertPauseTest, TheRallyStandsStillUnderARewardedAdvertAndGoesOnAfter) {
    OpenMatch(Vintrel::Difficulty::Easy, nullptr, true);
    ASSERT_NE(TestSupport::DrivePlayerByAI(*manager, *Engine::Scenes().GetActiveScene(), ai->distance, ai->multiplier),
              nullptr);
    ASSERT_TRUE(Click("StartBtn"));
    // Into the rally: the shuttle in flight.
    Engine::Vec3 last = ball->transform().position();
    ASSERT_TRUE(RunUntil(
        [&] {
            Engine::Vec3 now = ball->transform().position();
            bool moving = now.x != last.x || now.y != last.y;
            last = now;
            return moving;
        },
        10));
    EnableAdvertsNow();
    Vintrel::AdsManager& ads = *Vintrel::GameManager::i->ads;
    Vintrel::HouseAdNetwork& house = *ads.houseNetwork;
    ads.LoadRewardedAd([] {}, nullptr);
    ASSERT_TRUE(RunUntil([&] { return house.Presenting(); }, 5));
    StepFrames(2);  // the opened event reaches the game at the next frame start
    // Taken after the two frames, so flight before the pause takes hold is not counted as movement
    // under the advert.
    const Engine::Vec3 shuttle = ball->transform().position();
    const int player = manager->playerScore, computer = manager->aiScore;
    Seconds(house.rewardAfterSeconds + 0.2);
    EXPECT_EQ(ball->transform().position().x, shuttle.x);
    EXPECT_EQ(ball->transform().position().y, shuttle.y);
    EXPECT_EQ(manager->playerScore, player);
    EXPECT_EQ(manager->aiScore, computer);
    EXPECT_FALSE(manager->GameOver());

    house.CloseAdvert();
    StepFrames(2);
    EXPECT_EQ(Engine::Time().TimeScale(), 1.0f);
    Seconds(0.3);
    const Engine::Vec3 after = ball->transform().position();
    EXPECT_TRUE(after.x != shuttle.x || after.y != shuttle.y) << "the shuttle flies on";
    // What is left after the subtraction is the points scored since the advert opened. One is
    // allowed because the shuttle may land within the 0.3 seconds: from 1-0 to 1-1 gives 2 - 1 - 0
    // = 1.
    EXPECT_LE(manager->playerScore + manager->aiScore - player - computer, 1)
        << "the match was not restarted or jumped ahead";
}

}  // namespace
