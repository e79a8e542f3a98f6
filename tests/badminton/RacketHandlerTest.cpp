// A racket in a small scene built in code: the aiming point follows the shuttle within reach,
// and a head contact replaces the shuttle's motion by one push from the configured force range.
#include <gtest/gtest.h>

#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/CollisionSignal.h"
#include "support/EngineFixture.h"

using Vintrel::CollisionSignal;
using Vintrel::RacketHandler;

namespace {

// No real contact takes place in these tests. They emit the signals of the two sensors by hand, so
// each hit comes at a known moment and with a known object.
class RacketHandlerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        Engine::GameObject* shuttle = scene->CreateObject("Shuttle");
        shuttle->tag = "Ball";
        shuttle->transform().SetLocalPosition({0, 2, 0});
        ballBody = shuttle->AddComponent<Engine::Rigidbody2D>();
        // Without gravity the shuttle's speed changes only through the racket, which lets the
        // tests compare it exactly or work a force back from it.
        ballBody->SetGravityScale(0);
        ballBody->SetMass(0.1f);
        shuttle->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.15f);
        ball = shuttle;

        Engine::GameObject* hand = scene->CreateObject("Hand");
        hand->transform().SetLocalPosition({-5, 0, 0});
        handBody = hand->AddComponent<Engine::Rigidbody2D>();
        handBody->SetGravityScale(0);
        hand->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.1f);

        aim = &scene->CreateObject("Aim")->transform();
        Engine::GameObject* go = scene->CreateObject("Racket");
        // Both sensors are of the same type and sit on the same object; only the field they are
        // assigned to tells them apart. The reach sensor steers the aim and the head sensor causes
        // hits.
        reach = go->AddComponent<CollisionSignal>();
        head = go->AddComponent<CollisionSignal>();
        racket = go->AddComponent<RacketHandler>();
        racket->collisionSignal = reach;
        racket->batSignal = head;
        racket->target = aim;
        racket->minForce = {10, 20};
        racket->maxForce = {30, 40};
        racket->Awake();  // the sensors were set after creation
        // The shuttle's velocity is copied inside the signal, which is the only way to see later
        // what it was at the moment OnBallHit was raised.
        hits = racket->OnBallHit.Subscribe([this] {
            ++hitCount;
            velocityAtHit = ballBody->velocity();
        });
    }
    /// The force a hit gave, read back from the shuttle's speed after one step.
    Engine::Vec2 ForceFromSpeed() const {
        // A force F acting for one step on a resting body gives the speed F * step / mass, and
        // this turns it round. With mass 0.1 and a step of 0.02, a force of 10 gives speed 2, and
        // 2 * 0.1 / 0.02 is 10 again. It holds only if the shuttle was at rest before that step.
        return ballBody->velocity() * (ballBody->mass() / Engine::Time().PhysicsStep());
    }
    /// True when `f` lies on the segment from minForce to maxForce shifted by `shift` along x.
    bool OnSegment(Engine::Vec2 f, float shift) const {
        // Only the start point is shifted; the direction d stays the same, so the whole segment
        // moves along x.
        Engine::Vec2 a = racket->minForce + Engine::Vec2{shift, 0}, d = racket->maxForce - racket->minForce;
        // t is the place of f along the segment, 0 at minForce and 1 at maxForce. For f = (20, 30)
        // it is 400 / 800 = 0.5 and the distance is 0. For (20, 31) the nearest point is (20.5,
        // 30.5), about 0.7 away, so it fails: x and y must come from one common draw, not from
        // two.
        float t = ((f - a).x * d.x + (f - a).y * d.y) / d.SqrLength();
        Engine::Vec2 closest = a + d * t;
        return t >= -1e-4f && t <= 1 + 1e-4f && (f - closest).Length() < 1e-3f;
    }

    Engine::Scene* scene = nullptr;
    Engine::GameObject* ball = nullptr;
    Engine::Rigidbody2D* ballBody = nullptr;
    Engine::Rigidbody2D* handBody = nullptr;
    Engine::Transform* aim = nullptr;
    CollisionSignal* reach = nullptr;
    CollisionSignal* head = nullptr;
    RacketHandler* racket = nullptr;
    Engine::Connection hits;
    int hitCount = 0;
    Engine::Vec2 velocityAtHit{};
};

TEST_F(RacketHandlerTest, AHitWithTheHandAtRestPushesOnTheForceSegmentAfterStoppingTheShuttle) {
    StepFrames(2);
    // The force is drawn anew for each hit, so five rounds make it unlikely that a wrong range
    // passes by luck.
    for (int k = 0; k < 5; ++k) {
        ballBody->SetVelocity({-3, -4});
        head->OnPlayerSensed.Emit(true, ball);
        EXPECT_EQ(ballBody->velocity(), (Engine::Vec2{0, 0})) << "the old motion is gone";
        Engine::Vec2 f = racket->LastHitForce();
        EXPECT_TRUE(OnSegment(f, 0)) << f.x << "," << f.y;
        // The frame lasts exactly one physics step. With a longer one the speed would no longer
        // tell whether the force acted once or several times.
        Engine::Loop().Frame(Engine::Time().PhysicsStep());
        Engine::Vec2 pushed = ForceFromSpeed();
        EXPECT_NEAR(pushed.x, f.x, 0.05f) << "applied once, as a force over one step";
        EXPECT_NEAR(pushed.y, f.y, 0.05f);
    }
    EXPECT_EQ(hitCount, 5);
    EXPECT_EQ(velocityAtHit, (Engine::Vec2{-3, -4})) << "OnBallHit is raised before the shuttle is stopped";
}

TEST_F(RacketHandlerTest, TheHandSpeedAddsToXOnlyAndAtMostFive) {
    racket->handRb = handBody;
    // The bonus is the length of the hand's velocity, whatever its direction, limited to 5. So (3,
    // 4) gives 5, (0, -2) gives 2 although the hand moves only down, and (-30, 0) gives 5 and not
    // -5.
    struct Case {
        Engine::Vec2 handVelocity;
        float bonus;
    } cases[] = {{{0, 0}, 0}, {{3, 4}, 5}, {{0, -2}, 2}, {{-30, 0}, 5}};
    for (const Case& c : cases) {
        handBody->SetVelocity(c.handVelocity);
        // LastHitForce is set during the signal itself, so no frame has to run between the cases.
        head->OnPlayerSensed.Emit(true, ball);
        EXPECT_TRUE(OnSegment(racket->LastHitForce(), c.bonus))
            << c.handVelocity.x << "," << c.handVelocity.y << " -> " << racket->LastHitForce().x;
    }
}

TEST_F(RacketHandlerTest, LeaveReportsAndObjectsWithoutABodyNeverHit) {
    ballBody->SetVelocity({1, 1});
    head->OnPlayerSensed.Emit(false, ball);
    // The object has no Rigidbody2D, so there is nothing to push. The next line goes further and
    // reports no object at all.
    Engine::GameObject* bare = scene->CreateObject("Leaf");
    head->OnPlayerSensed.Emit(true, bare);
    head->OnPlayerSensed.Emit(true, nullptr);
    EXPECT_EQ(hitCount, 0);
    EXPECT_EQ(ballBody->velocity(), (Engine::Vec2{1, 1}));
}

TEST_F(RacketHandlerTest, AParkedOrLandedShuttleIsOutOfPlayAndNeverHit) {
    // Frozen constraints are the sign that the shuttle is out of play. The same signal hits once
    // they are lifted, so nothing else held the first hit back.
    ballBody->SetConstraints(Engine::RigidbodyConstraints2D::FreezeAll);
    head->OnPlayerSensed.Emit(true, ball);
    EXPECT_EQ(hitCount, 0) << "no hit, no sound, no re-roll after the rally";
    ballBody->SetConstraints(Engine::RigidbodyConstraints2D::None);
    head->OnPlayerSensed.Emit(true, ball);
    EXPECT_EQ(hitCount, 1) << "released, it is in play again";
}

TEST_F(RacketHandlerTest, TheAimFollowsTheShuttleWithinReachAndStaysWhereItLeft) {
    ballBody->SetVelocity({2, 0});
    reach->OnPlayerSensed.Emit(true, ball);
    EXPECT_TRUE(racket->ballInRange);
    StepSeconds(0.5);
    // The aim may trail the moving shuttle by a step, hence the tolerance: at speed 2, a step of
    // 0.02 seconds makes 0.04.
    EXPECT_NEAR(aim->position().x, ball->transform().position().x, 0.05f);
    EXPECT_NEAR(aim->position().y, 2, 1e-4f);

    // The leave report must itself put the aim on the shuttle's last position, since no frame runs
    // before the comparison.
    reach->OnPlayerSensed.Emit(false, ball);
    float left = ball->transform().position().x;
    EXPECT_FALSE(racket->ballInRange);
    EXPECT_FLOAT_EQ(aim->position().x, left);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(aim->position().x, left) << "out of reach the aim stays put";
    // The shuttle has to have flown on, or an aim that stays put would prove nothing. At speed 2
    // it covers about 1 unit in this half second.
    EXPECT_GT(ball->transform().position().x, left + 0.5f);
}

}  // namespace
