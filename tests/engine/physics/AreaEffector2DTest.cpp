#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;
using TestSupport::ContactLog;

namespace {

class AreaEffector2DTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
    AreaEffector2D* Wind(Scene& s, float angle, float magnitude, Vec2 size = {4, 4}) {
        GameObject* area = TestSupport::StaticBox(s, "Wind", {0, 0}, size);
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

// Who is inside is Box2D's sensor answer at the start of each step: the box's shape counts its
// polygon skin (0.01 m), and a body that crosses the whole area within one step is never inside.
TEST_F(AreaEffector2DTest, InsideMeansTheSensorOverlapAtTheStepsStartSkinIncluded) {
    struct Case {
        const char* what;
        float x;         // the ball's centre; the area's right face is at x = 2, the ball's radius 0.5
        float speed;     // metres per second along x
        bool inside;
    };
    const Case cases[] = {
        {"deep inside", 0.0f, 0, true},
        {"overlapping the face", 2.4f, 0, true},
        {"clear of the face but within the skin", 2.505f, 0, true},
        {"just beyond the skin", 2.52f, 0, false},
        {"far away", 6.0f, 0, false},
        {"crossing a thin area within one step", -0.9f, 90, false},  // 1.8 m a step, under Box2D's 2 m cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = NewScene();
        bool thin = c.speed != 0;
        AreaEffector2D* wind = Wind(s, 90, 10, thin ? Vec2{0.2f, 4} : Vec2{4, 4});
        ContactLog* windLog = wind->gameObject().AddComponent<ContactLog>();
        GameObject* ball = TestSupport::DynamicCircle(s, "Ball", {c.x, 0}, thin ? 0.1f : 0.5f);
        ContactLog* ballLog = ball->AddComponent<ContactLog>();
        auto* rb = ball->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetVelocity({c.speed, 0});
        Steps(1);
        if (thin) {
            ASSERT_GT(ball->transform().position().x, 0.21f);  // out past the far face already
        }
        Steps(2);
        EXPECT_EQ(ballLog->Count("TriggerEnter Wind"), c.inside ? 1 : 0);
        EXPECT_EQ(windLog->Count("TriggerEnter Ball"), c.inside ? 1 : 0);
        EXPECT_EQ(wind->BodiesAffected(), c.inside ? 1 : 0);
        if (c.inside) {
            EXPECT_GT(rb->velocity().y, 0.1f);
        } else {
            EXPECT_EQ(rb->velocity().y, 0.0f);  // never pushed
        }
    }
}

// Whatever ends the overlap, the area stops pushing from the next step it runs and the side still
// listening hears the exit once.
TEST_F(AreaEffector2DTest, APushEndsWithTheOverlapWhicheverSideIsSwitchedOffOrDestroyed) {
    enum class End { AreaColliderOff, BodyColliderOff, BodyDestroyed };
    for (End end : {End::AreaColliderOff, End::BodyColliderOff, End::BodyDestroyed}) {
        SCOPED_TRACE(static_cast<int>(end));
        Scene& s = NewScene();
        AreaEffector2D* wind = Wind(s, 90, 10);
        ContactLog* windLog = wind->gameObject().AddComponent<ContactLog>();
        GameObject* ball = TestSupport::DynamicCircle(s, "Ball", {0, 0}, 0.3f);
        ContactLog* ballLog = ball->AddComponent<ContactLog>();
        auto* rb = ball->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        Steps(2);
        ASSERT_EQ(wind->BodiesAffected(), 1);
        switch (end) {
            case End::AreaColliderOff: wind->GetComponent<BoxCollider2D>()->SetEnabled(false); break;
            case End::BodyColliderOff: ball->GetComponent<CircleCollider2D>()->SetEnabled(false); break;
            case End::BodyDestroyed: Destroy(ball); break;
        }
        Steps(1);
        if (end == End::BodyDestroyed) Steps(1);  // destroyed at the end of the frame it was asked in
        EXPECT_EQ(wind->BodiesAffected(), 0);
        if (end == End::AreaColliderOff) {
            EXPECT_EQ(ballLog->Count("TriggerExit Wind"), 1);
        } else {  // the area still listens
            EXPECT_EQ(windLog->Count("TriggerExit Ball"), 1);
        }
        if (end != End::BodyDestroyed) {
            float before = rb->velocity().y;
            Steps(3);
            EXPECT_EQ(rb->velocity().y, before);  // no push any more
            EXPECT_EQ(wind->BodiesAffected(), 0);
        }
    }
}

}  // namespace
