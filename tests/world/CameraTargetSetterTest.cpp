// Camera target areas met by the real climber: every limb enters in the same step, the
// controller sits on the climber's root, and a single-target area fires once per scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/time/Clock.h"
#include "gameplay/PlayerHandController.h"
#include "support/ClimbFixture.h"
#include "world/CameraTargetSetter.h"

using namespace Engine;
using Vintrel::CameraTargetSetter;

namespace {

// Holds the arguments of one event, so a test can check both how often it was raised and with
// what.
struct SingleTargetCall {
    Transform* target;
    float lookSeconds;
    float travelSeconds;
};

// Puts a camera area over the climber once a climb scene is loaded and records what the static
// event reports. The areas are built in code so that each test picks its own look time.
class CameraTargetSetterTest : public TestSupport::ClimbFixture {
protected:
    /// A trigger area as large as the climber, over it, with a single target above.
    CameraTargetSetter* SingleTargetAreaOverTheClimber(float lookSeconds) {
        Scene* s = Scenes().GetActiveScene();
        GameObject* look = s->CreateObject("LookHere");
        look->transform().SetPosition({0, 6, 0});
        GameObject* area = s->CreateObject("CameraArea");
        // Centred on the climber's first child rather than on the root's own position. The box of
        // 6 by 8 then reaches 3 to each side and 4 up and down.
        area->transform().SetPosition(climber->transform().GetChild(0)->position());
        auto* box = area->AddComponent<BoxCollider2D>();
        // As a trigger it reports the limbs that overlap it without pushing them away.
        box->SetIsTrigger(true);
        box->SetSize({6, 8});
        auto* setter = area->AddComponent<CameraTargetSetter>();
        setter->singleTarget = &look->transform();
        setter->timeToFollowTarget = lookSeconds;
        setter->totalTimeToMove = 0.75f;
        return setter;
    }

    void SetUp() override {
        ClimbFixture::SetUp();
        // The event is static, shared by every area, so one subscription made before the scene is
        // loaded hears them all.
        connection = CameraTargetSetter::OnSetSingleTarget.Subscribe([this](Transform* t, float look, float travel) {
            calls.push_back({t, look, travel});
        });
    }

    std::vector<SingleTargetCall> calls;
    Connection connection;
};

TEST_F(CameraTargetSetterTest, ClimberEnteringASingleTargetAreaRaisesItOnceAndIsPausedForTheLookTimeAndOneSecond) {
    LoadClimbScene();
    ASSERT_TRUE(climber->isActive);
    // Has to follow the loading of the scene, since the helper uses both the climber and the
    // active scene.
    CameraTargetSetter* setter = SingleTargetAreaOverTheClimber(1.5f);
    auto* box = setter->GetComponent<BoxCollider2D>();
    Frames(3);  // the next physics step finds every limb inside

    // Stops the test when the count is wrong, because the first entry is read right below.
    ASSERT_EQ(calls.size(), 1u) << "one entry, however many limb colliders came in with it";
    EXPECT_EQ(calls[0].target, setter->singleTarget.Get());
    EXPECT_FLOAT_EQ(calls[0].lookSeconds, 1.5f);
    EXPECT_FLOAT_EQ(calls[0].travelSeconds, 0.75f);
    EXPECT_FALSE(box->enabled()) << "the area switches itself off";
    EXPECT_FALSE(climber->isActive) << "the climber waits while the view looks away";

    // The pause lasts 1.5 + 1 = 2.5 s. After 2.4 s the climber must still wait, and 0.15 s more
    // makes 2.55 s, just past the end.
    Seconds(2.4f);  // 1.5 + 1 s of game time from the entry, less a little
    EXPECT_FALSE(climber->isActive);
    Seconds(0.15f);
    EXPECT_TRUE(climber->isActive) << "back after the look time and one second";

    // The climber has been standing in the area all along, so a switched-off box that still
    // reported entries would show up as a second call.
    Seconds(3);
    EXPECT_EQ(calls.size(), 1u) << "never again in this scene";
}

TEST_F(CameraTargetSetterTest, TheClimbersPauseRunsOnGameTime) {
    LoadClimbScene();
    SingleTargetAreaOverTheClimber(0.5f);
    Frames(3);
    ASSERT_FALSE(climber->isActive);
    Time().SetTimeScale(0);
    // Twice the whole pause of 0.5 + 1 = 1.5 s, so a timer on real time would have released the
    // climber by now.
    Seconds(3);
    EXPECT_FALSE(climber->isActive) << "a paused game holds the climber";
    Time().SetTimeScale(1);
    // With the clock running again the full 1.5 s have to pass; 1.6 s leaves a small margin.
    Seconds(1.6f);
    EXPECT_TRUE(climber->isActive);
}

TEST_F(CameraTargetSetterTest, AnAreaWithAnotherTagLetsTheClimberPass) {
    LoadClimbScene();
    CameraTargetSetter* setter = SingleTargetAreaOverTheClimber(1);
    // Changed before the first physics step, so the area never meets the climber under its default
    // tag.
    setter->triggerTag = "Ground";
    Frames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(climber->isActive);
    // An entry that doesn't match must not use the area up: its box stays on, unlike after a real
    // hit.
    EXPECT_TRUE(setter->GetComponent<BoxCollider2D>()->enabled());
}

}  // namespace
