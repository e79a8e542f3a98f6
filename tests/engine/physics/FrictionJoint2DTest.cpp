/*
 * Lets gravity pull on a slider tied by a friction joint to a static body or to the world. The
 * joint resists with at most maxForce, so the slider's position after some steps tells whether its
 * weight was held.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/FrictionJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class FrictionJoint2DTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
};

TEST_F(FrictionJoint2DTest, ASliderHeldByFrictionSlipsOnlyUnderALargerLoad) {
    // A 1 kg slider on a slick hold tied by friction: it slips once its weight beats maxForce.
    struct Case {
        float maxForce;
        // The weight of 1 kg is a little under 10 N, so limits of 12 and 20 hold it, while 5
        // leaves about half the weight to pull it down.
        bool slips;
    } cases[] = {{20, false}, {12, false}, {5, true}, {0, true}};
    for (const Case& c : cases) {
        TestSupport::ResetEngine(dir.Path());
        Scene& s = NewScene();
        GameObject* hold = TestSupport::StaticBox(s, "Hold", {0, 0}, {0.2f, 0.2f});
        // Both boxes lie at the same spot; as solids they would push each other apart and hide
        // what the joint does.
        hold->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        auto* holdBody = hold->AddComponent<Rigidbody2D>();
        holdBody->SetBodyType(RigidbodyType2D::Static);
        GameObject* slider = TestSupport::DynamicBox(s, "Slider", {0, 0}, {0.2f, 0.2f});
        slider->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        auto* joint = slider->AddComponent<FrictionJoint2D>();
        joint->SetConnectedBody(holdBody);
        joint->SetMaxForce(c.maxForce);
        joint->SetMaxTorque(1);
        Steps(50);
        float y = slider->transform().position().y;
        if (c.slips)
            EXPECT_LT(y, -0.5f) << c.maxForce;
        else
            EXPECT_GT(y, -0.01f) << c.maxForce;
        // Slipping does not break the joint.
        EXPECT_TRUE(joint->IsConnected());
    }
}

TEST_F(FrictionJoint2DTest, LimitsChangedWhileConnectedApplyAtOnce) {
    Scene& s = NewScene();
    GameObject* slider = TestSupport::DynamicBox(s, "Slider", {0, 0}, {0.2f, 0.2f});
    auto* joint = slider->AddComponent<FrictionJoint2D>();  // to the world
    joint->SetMaxForce(50);
    Steps(20);
    EXPECT_GT(slider->transform().position().y, -0.01f);
    // From here about nine tenths of the weight is unopposed.
    joint->SetMaxForce(1);
    Steps(20);
    EXPECT_LT(slider->transform().position().y, -0.2f);
    EXPECT_EQ(joint->maxForce(), 1);
}

}  // namespace
