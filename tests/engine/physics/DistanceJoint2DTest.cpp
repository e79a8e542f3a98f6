/*
 * Hangs a body from a distance joint and follows it step by step, first as a rope that only limits
 * the distance, then as a rod that holds it. No connected body is set, so the connected anchor is
 * a fixed point in the world, here the origin.
 */
#include <gtest/gtest.h>

#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

class DistanceJoint2DTest : public TestSupport::EngineTest {
protected:
    void Steps(int n) { StepFrames(n, Time().PhysicsStep()); }
};

TEST_F(DistanceJoint2DTest, ARopeStopsTheFallButLetsTheBodyCloser) {
    Scene& s = NewScene();
    GameObject* lamp = TestSupport::DynamicCircle(s, "Lamp", {0, -1}, 0.2f);
    auto* rope = lamp->AddComponent<DistanceJoint2D>();
    rope->SetConnectedAnchor({0, 0});
    rope->SetDistance(2);
    // The lamp starts 1 m from the anchor, half the rope's length, so it falls freely until the
    // rope goes taut.
    rope->SetMaxDistanceOnly(true);
    float farthest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        farthest = std::max(farthest, lamp->transform().position().xy().Length());
    }
    EXPECT_LT(farthest, 2.02f);
    EXPECT_NEAR(lamp->transform().position().y, -2.0f, 0.02f);  // hangs at full length
    // Thrown up, it travels inside the rope's reach.
    lamp->GetComponent<Rigidbody2D>()->SetVelocity({0, 5});
    Steps(10);
    // A rod would have held it at 2.
    EXPECT_LT(lamp->transform().position().xy().Length(), 1.5f);
}

TEST_F(DistanceJoint2DTest, ARodKeepsTheDistanceItFoundWhenMade) {
    Scene& s = NewScene();
    GameObject* weight = TestSupport::DynamicCircle(s, "Weight", {1.5f, 0}, 0.2f);
    auto* rod = weight->AddComponent<DistanceJoint2D>();
    // The length is left to the joint, which takes the 1.5 m between anchor and weight.
    rod->SetConnectedAnchor({0, 0});
    EXPECT_TRUE(rod->autoConfigureDistance());
    float lowest = 0;
    for (int i = 0; i < 80; ++i) {
        Steps(1);
        ASSERT_NEAR(weight->transform().position().xy().Length(), 1.5f, 0.02f) << "step " << i;
        lowest = std::min(lowest, weight->transform().position().y);
    }
    EXPECT_NEAR(rod->distance(), 1.5f, 1e-4f);
    EXPECT_LT(lowest, -1.45f);  // it swung through the bottom on the rod
}

}  // namespace
