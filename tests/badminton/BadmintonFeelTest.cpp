// How the match feels in the real scene: the players keep their feet on the court whatever the
// drag, the computer reads a shuttle coming over the net and hits it back, and the player's
// racket head is widest on Easy.
#include <gtest/gtest.h>

#include <algorithm>

#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "support/BadmintonGame.h"
#include "support/UIBuilder.h"

using Vintrel::Difficulty;

namespace {

class BadmintonFeelTest : public TestSupport::BadmintonGame {
protected:
    Engine::Rigidbody2D* Torso(const char* climber) const {
        return Find(climber)->transform().Find("Torso")->gameObject().GetComponent<Engine::Rigidbody2D>();
    }
    float LowestFoot(const char* climber) const {
        Engine::Transform& root = Find(climber)->transform();
        return std::min(root.Find("LeftLeg")->position().y, root.Find("RightLeg")->position().y);
    }
};

TEST_F(BadmintonFeelTest, ADragNeverLiftsABadmintonPlayer) {
    OpenMatch(Difficulty::Hard, nullptr, true);
    Seconds(1.5);  // both stand on the court; the computer has begun its drag
    const char* climbers[] = {"PlayerClimber", "AIClimber"};
    float restTorso[2], restFoot[2];
    for (int k = 0; k < 2; ++k) {
        restTorso[k] = Torso(climbers[k])->position().y;
        restFoot[k] = LowestFoot(climbers[k]);
    }
    // The computer pulls straight up as hard as it can; the finger drags as far up as the screen allows.
    ai->shuttle = nullptr;
    ai->targetDirection->SetPosition({ai->aiBody->position().x, 50, 0});
    ai->groundedY = 50;
    Engine::Camera* cam = Engine::Camera::main();
    Engine::Vec2 press = cam->WorldToScreenPoint(Engine::Vec2{-5, -6.5f});
    Engine::Vec2 finger = cam->WorldToScreenPoint(Engine::Vec2{-5, 1.5f});
    TestSupport::Pointer::Press(press);
    for (int k = 1; k <= 12; ++k) TestSupport::Pointer::MoveTo(press + (finger - press) * (k / 12.0f));
    float highestTorso[2] = {restTorso[0], restTorso[1]}, highestFoot[2] = {restFoot[0], restFoot[1]};
    for (int frame = 0; frame < 360; ++frame) {
        TestSupport::Pointer::Frame();
        for (int k = 0; k < 2; ++k) {
            highestTorso[k] = std::max(highestTorso[k], Torso(climbers[k])->position().y);
            highestFoot[k] = std::max(highestFoot[k], LowestFoot(climbers[k]));
        }
    }
    ASSERT_TRUE(manager->player->isDragging);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(climbers[k]);
        EXPECT_LT(highestTorso[k] - restTorso[k], 0.5f) << "the body stays on its feet";
        EXPECT_LT(highestFoot[k] - restFoot[k], 0.3f) << "no foot leaves the court";
    }
    TestSupport::Pointer::Release(finger);
}

TEST_F(BadmintonFeelTest, TheComputerReturnsAReturnableShuttleOnEasy) {
    OpenMatch(Difficulty::Easy, nullptr, true);
    Seconds(1.5);
    Engine::Random::InitState(11);
    // A lob from the player's half that comes down in the middle of the computer's half.
    size_t hitsBefore = TraceOf("hit").size();
    ball->GoToPosition({-3, -4.8f, 0});
    ball->StartServe();
    Engine::Rigidbody2D* body = ball->rb.Get();
    body->SetVelocity({6.5f, 9.5f});
    // The computer reads the shot from the player's hit.
    Vintrel::RacketHandler* playerRacket = ai->opponentRacket.Get();
    ASSERT_NE(playerRacket, nullptr);
    playerRacket->OnBallHit.Emit();
    ASSERT_TRUE(RunUntil([&] { return TraceOf("hit").size() > hitsBefore || !TraceOf("point").empty(); }, 5));
    auto hits = TraceOf("hit");
    ASSERT_GT(hits.size(), hitsBefore) << "the shuttle landed untouched at x = " << TraceOf("point").back()["x"];
    EXPECT_EQ(hits.back()["side"], "ai");
    Seconds(0.1);
    EXPECT_LT(body->velocity().x, 0) << "sent back towards the player";
}

TEST_F(BadmintonFeelTest, ThePlayersRacketHeadIsWidestOnEasy) {
    float radius[3];
    for (int d = 0; d < 3; ++d) {
        SetUp();
        OpenMatch(static_cast<Difficulty>(d), nullptr, true);
        auto* head = manager->batSignal->gameObject().GetComponent<Engine::CircleCollider2D>();
        ASSERT_NE(head, nullptr);
        radius[d] = head->radius();
        EXPECT_FLOAT_EQ(radius[d], manager->SweetSpotFor(static_cast<Difficulty>(d)));
    }
    EXPECT_GT(radius[0], radius[1]);
    EXPECT_GT(radius[1], radius[2]);
}

}  // namespace
