/*
 * Checks that colliders take the right shape, answer point queries, raise contact events and
 * attach to the right body. Each test builds a small scene, steps physics where motion or contacts
 * are needed, and compares the result with values worked out by hand. Changes made through a
 * collider's own setters show in queries at once, while a changed transform scale is picked up at
 * the next step.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;
using TestSupport::ContactLog;

namespace {

class Collider2DTest : public TestSupport::EngineTest {
protected:
    // A frame here lasts exactly one physics step, so n counts physics steps.
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
    template <class T>
    T* Make(Scene& s, const std::string& name, Vec2 at = {}) {
        GameObject* go = s.CreateObject(name);
        // Placed before the collider is added, so the collider starts out where the test wants it.
        go->transform().SetLocalPosition(Vec3(at, 0));
        return go->AddComponent<T>();
    }
};

TEST_F(Collider2DTest, AnEdgeIsSolidFromAboveAndBelowWhicheverWayItRuns) {
    for (bool leftToRight : {true, false}) {
        // Without a fresh engine the first direction's edge and balls could still take part in the
        // second run.
        TestSupport::ResetEngine(dir.Path());
        Scene& s = NewScene();
        std::vector<Vec2> points{{-5, 0}, {0, 0.5f}, {5, 0}};
        // Where a line is solid on one side only, the order of its points picks the side, so both
        // orders are tried.
        if (!leftToRight) std::reverse(points.begin(), points.end());
        Make<EdgeCollider2D>(s, "Edge")->SetPoints(points);
        // The edge is 0.3 high at x = -2 and 0 at its ends, so a ball of radius 0.25 lying on it
        // keeps its centre above 0.2 even if it rolls down the slope.
        GameObject* dropped = TestSupport::DynamicCircle(s, "Dropped", {-2, 3}, 0.25f);
        GameObject* thrown = TestSupport::DynamicCircle(s, "Thrown", {2, -2}, 0.25f);
        // Fast enough to rise metres past the edge if nothing stops it. The underside is at 0.3
        // above x = 2, so the ball's centre should turn back near 0.05.
        thrown->GetComponent<Rigidbody2D>()->SetVelocity({0, 12});
        float highest = -2;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            highest = std::max(highest, thrown->transform().position().y);
        }
        EXPECT_GT(dropped->transform().position().y, 0.2f) << leftToRight;  // rests on top
        EXPECT_LT(highest, 0.1f) << leftToRight;                            // bounced off the underside
    }
}

TEST_F(Collider2DTest, AConcavePolygonActsAsOneCollider) {
    Scene& s = NewScene();
    // An L: the notch at the top right is empty.
    auto* l = Make<PolygonCollider2D>(s, "L");
    l->SetPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
    l->SetIsTrigger(true);
    ContactLog* log = l->gameObject().AddComponent<ContactLog>();
    // Box2D polygons are convex, so the L has to be split into several fixtures.
    EXPECT_GT(l->Fixtures().size(), 1u);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.25f}), l);
    EXPECT_EQ(Physics2D::OverlapPoint({0.25f, 1.5f}), l);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
    // The box spans x from 0.15 to 0.45, within the upright and then the foot. Passing from one
    // fixture to the next must not log another enter or exit.
    TestSupport::DynamicBox(s, "Box", {0.3f, 4}, {0.3f, 0.3f});  // falls through both pieces
    Steps(100);
    EXPECT_EQ(log->events, (std::vector<std::string>{"TriggerEnter Box", "TriggerExit Box"}));
}

TEST_F(Collider2DTest, ShapesFollowTheirSizeOffsetAndScale) {
    Scene& s = NewScene();
    auto* box = Make<BoxCollider2D>(s, "Box", {10, 0});
    box->SetSize({2, 1});
    // The offset moves the centre to x = 11, so the box covers x from 10 to 12 and y from -0.5 to
    // 0.5.
    box->SetOffset({1, 0});
    auto* circle = Make<CircleCollider2D>(s, "Circle", {20, 0});
    // The circle stays round under uneven scale and takes the larger factor, which is why the
    // point 0.9 above its centre is a hit although y is not scaled.
    circle->transform().SetLocalScale({2, 1, 1});  // noticed at the next step: radius 0.5 x 2
    auto* capsule = Make<CapsuleCollider2D>(s, "Capsule", {30, 0});
    capsule->SetSize({2, 0.5f});
    // The round ends have radius 0.25 and centres at x = 29.25 and 30.75. The point (30.95, 0.2)
    // is about 0.28 from the right centre, so it misses although it lies within the capsule's
    // bounding box.
    capsule->SetDirection(CapsuleDirection2D::Horizontal);
    Steps(1);
    struct Case {
        Vec2 point;
        const Collider2D* expected;
    } cases[] = {
        {{11.9f, 0.4f}, box},  {{9.9f, 0}, nullptr},      {{20.9f, 0}, circle},
        {{20, 0.9f}, circle},  {{21.1f, 0}, nullptr},     {{30, 0.2f}, capsule},
        {{30.9f, 0}, capsule}, {{30.95f, 0.2f}, nullptr}, {{29.2f, 0.1f}, capsule},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;
    // The new radius is still scaled, 1 x 2 = 2, so the circle reaches x = 22 without another
    // step.
    circle->SetRadius(1);
    EXPECT_EQ(Physics2D::OverlapPoint({21.9f, 0}), circle);
    Vec2 lo, hi;
    box->Bounds(lo, hi);
    // The tolerance is far below Box2D's polygon skin of 0.01 m, so the bounds must be those of
    // the bare shape.
    EXPECT_NEAR(lo.x, 10, 1e-4f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    EXPECT_NEAR(box->Distance({14, 0}), 2, 1e-3f);
}

TEST_F(Collider2DTest, ClosestPointLiesOnTheTrueSurfaceOrIsThePointItselfInside) {
    Scene& s = NewScene();
    auto* box = Make<BoxCollider2D>(s, "Box", {0, 0});
    box->SetSize({2, 1});
    auto* circle = Make<CircleCollider2D>(s, "Circle", {10, 0});
    circle->SetRadius(0.5f);
    Steps(1);
    // For the slanted circle case, (13, 4) is (3, 4) away from the centre, a length of 5. Scaled
    // to the radius 0.5 that gives (0.3, 0.4), hence (10.3, 0.4).
    struct Case {
        const Collider2D* collider;
        Vec2 point, expected;
    } cases[] = {
        {box, {3, 0}, {1, 0}},              // beside a face
        {box, {2, 2}, {1, 0.5f}},           // beyond a corner: the corner, not a face
        {box, {0.3f, 0.2f}, {0.3f, 0.2f}},  // inside
        {circle, {10, 3}, {10, 0.5f}},      // on the rim towards the point
        {circle, {13, 4}, {10.3f, 0.4f}},
        {circle, {10.1f, 0}, {10.1f, 0}},  // inside
    };
    for (const Case& c : cases) {
        Vec2 at = c.collider->ClosestPoint(c.point);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(Collider2DTest, ADegenerateOutlineMakesNoFixtures) {
    Scene& s = NewScene();
    auto* line = Make<PolygonCollider2D>(s, "Line");
    // Points on one line enclose no area, and the two equal points below span no length. Neither
    // outline can become a Box2D shape, so the collider stays unbuilt.
    line->SetPoints({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(line->IsBuilt());
    auto* dot = Make<EdgeCollider2D>(s, "Dot");
    dot->SetPoints({{1, 1}, {1, 1}});
    EXPECT_FALSE(dot->IsBuilt());
    Steps(2);
    // The circle covers both outlines, so a fixture left over from either would be found.
    EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 2), nullptr);
}

TEST_F(Collider2DTest, CollidersOnChildrenRideTheirParentsBody) {
    Scene& s = NewScene();
    GameObject* root = s.CreateObject("Climber");
    root->transform().SetLocalPosition({0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody2D>();
    GameObject* hand = s.CreateObject("Hand", &root->transform());
    hand->transform().SetLocalPosition({1, 0, 0});
    // The hand has no body of its own, so its collider belongs to the body on the parent.
    auto* handCollider = hand->AddComponent<CircleCollider2D>();
    handCollider->SetRadius(0.2f);
    EXPECT_EQ(handCollider->attachedRigidbody(), rb);
    Steps(25);
    Vec2 at = hand->transform().position().xy();
    EXPECT_LT(at.y, 4.0f);
    // The hand's circle is the body's only collider, and nothing touches it, so it falls without
    // turning and x stays at 1.
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint(at), handCollider);
}

TEST_F(Collider2DTest, AColliderMovesOntoABodyAddedLaterAndBackWhenItGoes) {
    Scene& s = NewScene();
    auto* box = Make<BoxCollider2D>(s, "Box", {0, 2});
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = box->gameObject().AddComponent<Rigidbody2D>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(20);
    float y = box->transform().position().y;
    EXPECT_LT(y, 1.5f);
    rb->SetEnabled(false);  // static again, where it is
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(box->IsBuilt());
    Steps(20);
    // Exact equality is meant: a static collider does not drift, and a rebuild at the starting
    // height would show here.
    EXPECT_EQ(box->transform().position().y, y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), box);
}

TEST_F(Collider2DTest, TurningASolidIntoATriggerEndsTheCollisionAndStartsAnOverlap) {
    Scene& s = NewScene();
    GameObject* ground = TestSupport::StaticBox(s, "Ground", {0, -0.5f}, {10, 1});
    GameObject* box = TestSupport::DynamicBox(s, "Box", {0, 0.5f}, {1, 1});
    ContactLog* log = box->AddComponent<ContactLog>();
    Steps(10);
    ASSERT_EQ(log->events, std::vector<std::string>{"CollisionEnter Ground"});
    ground->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Steps(2);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"CollisionEnter Ground", "CollisionExit Ground", "TriggerEnter Ground"}));
    Steps(60);
    // The ground's underside is at -1 and the box's half height is 0.5, so below -1.5 the box has
    // left it completely.
    EXPECT_LT(box->transform().position().y, -1.5f);
    EXPECT_EQ(log->Count("TriggerExit Ground"), 1);
    EXPECT_FALSE(box->GetComponent<BoxCollider2D>()->IsTouching(*ground->GetComponent<BoxCollider2D>()));
}

TEST_F(Collider2DTest, FieldsFromAFileShapeTheCollider) {
    Scene& s = NewScene();
    auto* capsule = Make<CapsuleCollider2D>(s, "Pill");
    Json j = Json::parse(R"({"size": [0.4, 2], "direction": "Vertical", "isTrigger": true, "friction": 0.9})");
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    capsule->Fields(v);
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_EQ(capsule->friction(), 0.9f);
    // The pill is 0.4 wide and 2 tall, so it reaches 1 up but only 0.2 sideways. No step runs in
    // between: reading the fields must rebuild the shape itself.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.9f}), capsule);
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0}), nullptr);
    Json out = Json::object();
    FieldVisitor w(FieldVisitor::Mode::Write, out);
    capsule->Fields(w);
    EXPECT_EQ(out["direction"], "Vertical");
    // Compared as floats because the size is stored as floats; the double 0.4 differs from 0.4f.
    EXPECT_EQ(out["size"], Json::array({0.4f, 2.0f}));
}

}  // namespace
