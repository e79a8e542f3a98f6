/*
 * Checks the spring torque that turns a limb back to its rest angle, first as a plain function
 * over a table of angles and then on a body stepped by the physics engine. The limbs have no
 * gravity, so their turning comes from the torque. The last test covers the short time for which
 * Refresh keeps the collider off.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/Balance.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using Vintrel::Balance;

namespace {

TEST(BalanceLaw, TheTorqueIsTheShortestErrorTimesTheConstantClampedToTheLimit) {
    struct Case {
        float current, target, k, limit, torque;
    } cases[] = {
        {30 + 190, 30, 100, 100, 100},                       // +170 the shorter way: 17 000 clamped
        {30, 30, 100, 100, 0},         {0, 45, 0.1f, 3, 3},  // the climber's air values: 4.5 clamped to 3
        {45, 0, 0.1f, 3, -3},          {10, 0, 1, 50, -10},   {350, 10, 1, 50, 20},  // across zero
        {-20, 10, 1, 50, 30},                                  // a negative current angle counts modulo 360
        {190, 0, 1, 500, 170},         {180, 0, 1, 500, 180},  // exactly opposite: +180, the closed end of (-180, 180]
    };
    // The error is the target minus the current angle, wrapped to the shorter way round: from 350
    // to 10 it is -340, which becomes 20.
    for (const Case& c : cases)
        EXPECT_NEAR(Balance::SpringTorque(c.current, c.target, c.k, c.limit), c.torque, 1e-3f)
            << c.current << " -> " << c.target;
}

class BalanceTest : public EngineTest {
protected:
    Balance* Limb(float rotation) {
        Engine::GameObject* go = NewScene().CreateObject("Limb");
        go->transform().SetLocalRotation(rotation);
        auto* rb = go->AddComponent<Engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        go->AddComponent<Engine::CircleCollider2D>();
        // Added last, when the object already has the body and collider that Balance takes from
        // it.
        auto* b = go->AddComponent<Balance>();
        b->targetAngle = 0;
        b->springConstant = 1;
        // At 40 degrees the torque is -40, inside this limit, so clamping plays no part.
        b->maxTorque = 50;
        return b;
    }
};

TEST_F(BalanceTest, TakesItsBodyAndColliderFromItsObject) {
    Balance* b = Limb(0);
    EXPECT_EQ(b->rb.Get(), b->GetComponent<Engine::Rigidbody2D>());
    EXPECT_EQ(b->myCollider.Get(), b->GetComponent<Engine::Collider2D>());
}

TEST_F(BalanceTest, EachStepTurnsTheLimbBackTowardsItsRestAngle) {
    Balance* b = Limb(40);
    for (int i = 0; i < 3; ++i) {
        b->PhysicsLoop();
        StepFrames(3);
    }
    EXPECT_LT(b->rb->angularVelocity(), 0);  // clockwise, back towards 0
    Balance* other = Limb(-40);
    other->PhysicsLoop();
    StepFrames(3);
    EXPECT_GT(other->rb->angularVelocity(), 0);
}

TEST_F(BalanceTest, RefreshSwitchesTheColliderOffForATenthOfASecond) {
    Balance* b = Limb(0);
    b->Refresh();
    EXPECT_FALSE(b->myCollider->enabled());
    // The checks fall at 0.05 s and 0.15 s, leaving room for frame length on both sides.
    StepSeconds(0.05);
    EXPECT_FALSE(b->myCollider->enabled());
    StepSeconds(0.1);
    EXPECT_TRUE(b->myCollider->enabled());
}

}  // namespace
