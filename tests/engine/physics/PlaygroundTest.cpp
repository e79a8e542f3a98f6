// The physics playground scene: it loads through the scene files, builds the same world with Box2D
// alone, and runs bit for bit the same every time.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Box2DScene.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using namespace Engine;

namespace {

// Regenerate only on purpose (a change to the playground, the physics code or Box2D), from the
// value this test prints when it differs.
constexpr uint64_t StoredHashAfter1000Steps = 0x254d7fbc16bd19ecull;

class PlaygroundTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseDefaultLayers();
    }
    /// The stored hash should not move when the game's layer matrix does: all layers collide.
    void UseDefaultLayers() {
        TestSupport::WriteFile(dir.Path() + "/data/physics.json", "{}");
        Assets::AddRoot(dir.Path() + "/data");
        Physics::Reload();
    }
    uint64_t RunPlayground(int steps) {
        TestSupport::ResetEngine(dir.Path());
        UseDefaultLayers();
        EXPECT_TRUE(Scenes().LoadScene("Playground"));
        StepFrames(steps, Time().PhysicsStep());
        EXPECT_EQ(PhysicsWorld::Get().StepCount(), static_cast<uint64_t>(steps));
        return PhysicsWorld::Get().StateHash();
    }
};

TEST_F(PlaygroundTest, TheHashAfterAThousandStepsIsTheSameEveryRun) {
    uint64_t first = RunPlayground(1000);
    uint64_t second = RunPlayground(1000);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunPlayground(999));  // the hash sees a single step
    if (first != StoredHashAfter1000Steps)
        std::printf("playground hash after 1000 steps: 0x%016llx\n", (unsigned long long)first);
    EXPECT_EQ(first, StoredHashAfter1000Steps);
}

TEST_F(PlaygroundTest, TheSceneBehavesAsBuilt) {
    ASSERT_TRUE(Scenes().LoadScene("Playground"));
    Scene* s = Scenes().GetActiveScene();
    StepFrames(1, Time().PhysicsStep());
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(s->Find("Link" + std::to_string(i))->GetComponent<HingeJoint2D>()->IsConnected()) << i;
    Vec3 slider = s->Find("Slider")->transform().position();
    StepSeconds(3, Time().PhysicsStep());
    // The slider slips down the rail: its weight beats the friction joint, barely, until a box
    // knocks it on.
    Vec3 slid = s->Find("Slider")->transform().position();
    EXPECT_GT(slid.x - slider.x, 0.3f);
    EXPECT_LT(slid.y, slider.y);
    StepSeconds(7, Time().PhysicsStep());
    // The chain hangs from its pin, the boxes lie in the valley, the lamp stays on its rope.
    Vec2 first = s->Find("Link1")->transform().TransformPoint({-0.25f, 0});
    EXPECT_LT(Vec2::Distance(first, {-7, 5}), 0.02f);
    Vec2 last = s->Find("Link8")->transform().position().xy();
    EXPECT_LT(last.y, 4.0f);
    EXPECT_LT(Vec2::Distance(last, {-7, 5}), 4.0f);
    for (int i = 1; i <= 5; ++i) {
        Vec3 p = s->Find("Box" + std::to_string(i))->transform().position();
        EXPECT_GT(p.y, -6.0f) << i;
        EXPECT_LT(std::fabs(p.x), 12.0f) << i;
    }
    EXPECT_LT(Vec2::Distance(s->Find("Lamp")->transform().position().xy(), {8, 8}), 2.52f);
}

TEST_F(PlaygroundTest, TheBox2DOnlyBuildMatchesTheEngineWorld) {
    auto plain = Box2DScene::Load("Playground");
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(Scenes().LoadScene("Playground"));
    StepFrames(1, Time().PhysicsStep());  // the engine makes its joints at the first step
    plain->Step(Time().PhysicsStep());
    PhysicsWorld& world = PhysicsWorld::Get();
    EXPECT_EQ(plain->BodyCount(), world.BodyCount());
    EXPECT_EQ(plain->JointCount(), world.JointCount());
    int fixtures = 0;
    for (b2Body* b = world.B2().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(plain->FixtureCount(), fixtures);
    EXPECT_GT(fixtures, 20);
}

}  // namespace

TEST_F(PlaygroundTest, TheBox2DOnlyBuildLeavesAHingeToItsOwnBodyUnmade) {
    // Found by fuzzing the scene files: Box2D asserts on a joint from a body to itself.
    Json scene = Json::parse(R"({"name": "SelfJoint", "objects": [
        {"name": "Box", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody2D", "bodyType": "Dynamic"},
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "HingeJoint2D", "connectedBody": "/Box"}]}]})");
    auto plain = Box2DScene::FromFile(scene);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->BodyCount(), 1);
    EXPECT_EQ(plain->JointCount(), 0);
    plain->Step(Time().PhysicsStep());
}
