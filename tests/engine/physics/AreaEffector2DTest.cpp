#include <gtest/gtest.h>

#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class AreaEffector2DTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
    AreaEffector2D* Wind(Scene& s, float angle, float magnitude) {
        GameObject* area = TestSupport::StaticBox(s, "Wind", {0, 0}, {4, 4});
        area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        auto* e = area->AddComponent<AreaEffector2D>();
        e->forceAngle = angle;
        e->forceMagnitude = magnitude;
        e->useGlobalAngle = true;
        return e;
    }
};

TEST_F(AreaEffector2DTest, PushesBodiesInsideAlongItsAngle) {
    Scene& s = NewScene();
    AreaEffector2D* wind = Wind(s, 0, 10);  // sideways
    GameObject* inside = TestSupport::DynamicBox(s, "Inside", {0, 0}, {0.5f, 0.5f});
    GameObject* outside = TestSupport::DynamicBox(s, "Outside", {10, 0}, {0.5f, 0.5f});
    for (auto* go : {inside, outside}) go->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Steps(2);  // the overlap is found in the first step, the push comes in the next
    EXPECT_EQ(wind->BodiesAffected(), 1);
    Steps(20);
    Vec2 v = inside->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_GT(v.x, 1.0f);  // 10 N on 1 kg for about 0.4 s
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_EQ(outside->GetComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));
}

TEST_F(AreaEffector2DTest, AnUpdraftStrongerThanGravityLiftsABodyOutOfTheArea) {
    Scene& s = NewScene();
    Wind(s, 90, 25);
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, -1}, {0.5f, 0.5f});
    float highest = -1;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        highest = std::max(highest, box->transform().position().y);
    }
    EXPECT_GT(highest, 2.0f);  // above the area's top
}

TEST_F(AreaEffector2DTest, TheLocalAngleTurnsWithTheObjectAndTheMaskFiltersLayers) {
    Scene& s = NewScene();
    AreaEffector2D* wind = Wind(s, 0, 10);
    wind->useGlobalAngle = false;
    wind->transform().SetLocalRotation(90);  // local right is world up
    wind->useColliderMask = true;
    wind->colliderMask = LayerMask::GetMask("Hold");
    GameObject* hold = TestSupport::DynamicBox(s, "Pushed", {0, 0}, {0.5f, 0.5f}, 6);
    GameObject* rock = TestSupport::DynamicBox(s, "Ignored", {1, 0}, {0.5f, 0.5f}, 0);
    for (auto* go : {hold, rock}) go->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Steps(20);
    Vec2 pushed = hold->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_GT(pushed.y, 1.0f);
    EXPECT_NEAR(pushed.x, 0, 1e-3f);
    EXPECT_EQ(rock->GetComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));
}

TEST_F(AreaEffector2DTest, DragSlowsBodiesInside) {
    Scene& s = NewScene();
    AreaEffector2D* wind = Wind(s, 0, 0);
    wind->drag = 2;
    GameObject* box = TestSupport::DynamicBox(s, "Box", {-1, 0}, {0.5f, 0.5f});
    auto* rb = box->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({2, 0});
    Steps(20);
    EXPECT_LT(rb->velocity().x, 2 * 0.8f);
    EXPECT_GT(rb->velocity().x, 0);
}

}  // namespace
