/*
 * Pins bodies with a 2D hinge, runs the world one physics step per frame and checks where the
 * pinned point, the joint angle and the pin's load end up. All the tests but the one with the hand
 * build the same bar through PinnedBar, which also stores it in the fixture, so PinnedEnd may be
 * called only after it. Settings are changed between steps: disabling shows at once, while a new
 * hinge connects at the following step.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class HingeJoint2DTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }

    /// A bar whose left end is pinned to the world at (0, 0); it hangs and swings.
    HingeJoint2D* PinnedBar(Scene& s, bool autoConfigure = true) {
        // The centre is at x = 0.5 and the bar is 1 long, so its left end is at 0.5 - 0.5 = 0,
        // where the local anchor (-0.5, 0) also lies.
        bar = TestSupport::DynamicBox(s, "Bar", {0.5f, 0}, {1, 0.1f});
        HingeJoint2D* hinge = bar->AddComponent<HingeJoint2D>();
        hinge->SetAnchor({-0.5f, 0});
        hinge->SetAutoConfigureConnectedAnchor(autoConfigure);
        // With no connected body the connected anchor is a world point, so the pin stays at the
        // origin wherever the bar is when the joint is made.
        if (!autoConfigure) hinge->SetConnectedAnchor({0, 0});
        return hinge;
    }
    /// Where the bar's pinned end is now.
    Vec2 PinnedEnd() const { return bar->transform().TransformPoint({-0.5f, 0}); }

    // Set by each PinnedBar call and null before the first one.
    GameObject* bar = nullptr;
};

TEST_F(HingeJoint2DTest, APinnedBarSwingsAboutItsAnchor) {
    Scene& s = NewScene();
    HingeJoint2D* hinge = PinnedBar(s);
    EXPECT_FALSE(hinge->IsConnected());  // made at the next step
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        ASSERT_TRUE(hinge->IsConnected());
        ASSERT_LT(PinnedEnd().SqrLength(), 0.01f * 0.01f) << "step " << i;
        lowest = std::min(lowest, bar->transform().position().y);
    }
    // The centre is 0.5 from the pin, so hanging straight down puts it at -0.5. The margin allows
    // for steps that do not land exactly on the lowest point.
    EXPECT_LT(lowest, -0.45f);                          // swung right down
    EXPECT_NEAR(hinge->connectedAnchor().x, 0, 1e-5f);  // auto-configured under the anchor
}

TEST_F(HingeJoint2DTest, DisablingDropsTheBodyAndEnablingTiesItAgain) {
    Scene& s = NewScene();
    HingeJoint2D* hinge = PinnedBar(s, false);
    Steps(30);
    ASSERT_LT(PinnedEnd().Length(), 0.01f);
    hinge->SetEnabled(false);
    EXPECT_FALSE(hinge->IsConnected());
    // 25 steps are half a second, and free fall alone covers about 1.2 in that time.
    Steps(25);
    EXPECT_GT(PinnedEnd().Length(), 1.0f);  // released: it fell
    float fallen = bar->transform().position().y;
    hinge->SetEnabled(true);
    Steps(150);
    EXPECT_TRUE(hinge->IsConnected());
    // The fixed connected anchor pulls the end back to the pin.
    EXPECT_LT(PinnedEnd().Length(), 0.02f);
    EXPECT_GT(bar->transform().position().y, fallen);
}

TEST_F(HingeJoint2DTest, ReEnablingAnAutoConfiguredHingePinsTheBodyWhereItIs) {
    Scene& s = NewScene();
    HingeJoint2D* hinge = PinnedBar(s, true);
    Steps(10);
    hinge->SetEnabled(false);
    Steps(20);
    // Taken with no step before the hinge is enabled again, so this is the point the new
    // connection has to adopt.
    Vec2 end = PinnedEnd();
    hinge->SetEnabled(true);
    Steps(100);
    EXPECT_LT(Vec2::Distance(PinnedEnd(), end), 0.02f);
    EXPECT_LT(bar->GetComponent<Rigidbody2D>()->position().y, end.y);  // hanging below the new pin
}

TEST_F(HingeJoint2DTest, AHandPinnedToAnotherBodyFollowsIt) {
    Scene& s = NewScene();
    GameObject* hold = TestSupport::MakeBox(s, "Hold", {0, 0}, {0.4f, 0.4f}, nullptr);
    auto* holdBody = hold->AddComponent<Rigidbody2D>();
    holdBody->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* hand = TestSupport::DynamicBox(s, "Hand", {0, -0.5f}, {0.2f, 0.6f});
    HingeJoint2D* hinge = hand->AddComponent<HingeJoint2D>();
    // The anchor is 0.3 above the hand's centre at -0.5, which is y = -0.2, the underside of the
    // 0.4 high hold.
    hinge->SetAnchor({0, 0.3f});
    hinge->SetConnectedBody(holdBody);
    holdBody->SetVelocity({1, 0});
    Steps(50);
    EXPECT_NEAR(hold->transform().position().x, 1.0f, 1e-3f);
    Vec2 grip = hand->transform().TransformPoint({0, 0.3f});
    // The connected anchor is in the hold's own space, so it has to go through the hold's
    // transform before the two points can be compared.
    EXPECT_LT(Vec2::Distance(grip, hold->transform().TransformPoint(hinge->connectedAnchor())), 0.02f);
    EXPECT_EQ(hinge->connectedBody(), holdBody);

    // The hold goes away: the hand is released, not pinned to the world.
    Destroy(hold);
    Steps(30);
    EXPECT_FALSE(hinge->IsConnected());
    EXPECT_LT(hand->transform().position().y, -1.5f);
}

TEST_F(HingeJoint2DTest, LimitsKeepTheAngleInRange) {
    Scene& s = NewScene();
    HingeJoint2D* hinge = PinnedBar(s);
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30, 10});
    float lowest = 0, highest = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        lowest = std::min(lowest, hinge->jointAngle());
        highest = std::max(highest, hinge->jointAngle());
    }
    EXPECT_GT(lowest, -32.0f);
    // Gravity turns the level bar clockwise, so its angle goes negative and it comes to rest on
    // the lower limit.
    EXPECT_LT(lowest, -25.0f);  // it hung on the limit
    EXPECT_LT(highest, 11.0f);
    EXPECT_NEAR(bar->transform().rotation(), -30.0f, 2.0f);
}

TEST_F(HingeJoint2DTest, AJointBreaksWhenItsLoadExceedsTheBreakForce) {
    // Released level, the pin carries a quarter of the bar's weight; swinging through the bottom,
    // about two and a half times its weight.
    struct Case {
        float breakForce;
        bool breaks;
    } cases[] = {{15, true}, {50, false}};
    for (const Case& c : cases) {
        // Each case starts from a fresh engine, and PinnedBar then points the fixture at that
        // case's new bar.
        TestSupport::ResetEngine(dir.Path());
        HingeJoint2D* hinge = PinnedBar(NewScene());
        hinge->SetBreakForce(c.breakForce);
        float strongest = 0;
        int brokeAt = -1;
        for (int i = 0; i < 100 && brokeAt < 0; ++i) {
            Steps(1);
            strongest = std::max(strongest, hinge->reactionForce().Length());
            // A joint that breaks switches its own component off. Its step ends the loop, and
            // brokeAt stays -1 if the joint holds for all 100 steps.
            if (!hinge->enabled()) brokeAt = i;
        }
        EXPECT_EQ(brokeAt >= 0, c.breaks) << c.breakForce;
        EXPECT_EQ(hinge->IsConnected(), !c.breaks);
        if (c.breaks) {
            EXPECT_GT(brokeAt, 5);  // not at rest, on the swing
        } else {
            // The joint that held did carry more than the 15 that broke the other one, so the
            // break force made the difference.
            EXPECT_GT(strongest, 15.0f);
        }
    }
}

TEST_F(HingeJoint2DTest, FieldsReadFromAFileConfigureTheJoint) {
    Scene& s = NewScene();
    PinnedBar(s);
    HingeJoint2D* hinge = bar->GetComponent<HingeJoint2D>();
    // JSON has no number for infinity, so the break force is given as a string. The limits are
    // reversed on purpose.
    Json j = Json::parse(R"({"anchor": [-0.5, 0], "useLimits": true, "limits": {"min": 5, "max": -5},
                             "breakForce": "Infinity", "useMotor": true, "motor": {"motorSpeed": 90}})");
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    hinge->Fields(v);
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_EQ(hinge->limits().min, 5);
    EXPECT_TRUE(std::isinf(hinge->breakForce()));
    EXPECT_EQ(hinge->motor().motorSpeed, 90);
    Json out = Json::object();
    FieldVisitor w(FieldVisitor::Mode::Write, out);
    hinge->Fields(w);
    EXPECT_EQ(out["breakForce"], "Infinity");
    // Reading and writing keep the reversed limits as given; they are put in order only where the
    // joint uses them.
    EXPECT_EQ(out["limits"]["max"], -5);
    Steps(40);
    EXPECT_LE(std::fabs(hinge->jointAngle()), 5.5f);  // the limits sort themselves
}

}  // namespace
