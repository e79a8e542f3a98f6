/*
 * Checks a follow camera rig in a small scene with a main camera, an orientation listener and a
 * polygon for the level's boundary. The walls, the confiner and the shake are tested through one
 * component that each test adds itself and that needs a frame to set up before it is checked.
 * Screen turns, shakes and trigger calls are then made directly, and their effects are read from
 * the colliders, the rig's gains or a recorded event. The last test leaves the rig aside and
 * covers an area that announces several camera targets.
 */
#include <gtest/gtest.h>

#include "core/MotionPreference.h"

#include "engine/camera/CameraConfiner2D.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"
#include "ui/OrientationListener.h"
#include "world/CameraTargetSetter.h"
#include "world/ConfinerSetter.h"
#include "world/SmoothFollow2D.h"

using namespace Engine;
using namespace Vintrel;

namespace {

class SmoothFollow2DTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A portrait screen of 540 by 960 is set before any camera exists. With an orthographic
        // size of 8, the view is 16 units high and 9 wide.
        Screen::SetSize(540, 960);
        Scene& s = NewScene();
        GameObject* camObj = s.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetLocalPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 8;
        s.CreateObject("Orientation")->AddComponent<OrientationListener>();
        rigObj = s.CreateObject("Follow Camera");
        rig = rigObj->AddComponent<VirtualCamera>();
        GameObject* bounds = s.CreateObject("Bounds");
        poly = bounds->AddComponent<PolygonCollider2D>();
        poly->SetIsTrigger(true);
        bounds->AddComponent<ConfinerSetter>()->col = poly;
    }
    // The references are filled in before the first frame, so the component finds its walls and
    // rig when it sets itself up.
    SmoothFollow2D* AddFollow() {
        // Walls on the rig's own object, as the scene file places them.
        left = rigObj->AddComponent<BoxCollider2D>();
        right = rigObj->AddComponent<BoxCollider2D>();
        top = rigObj->AddComponent<BoxCollider2D>();
        auto* f = rigObj->AddComponent<SmoothFollow2D>();
        f->leftWall = left;
        f->rightWall = right;
        f->topWall = top;
        f->virtualCamera = rig;
        return f;
    }
    Camera* cam = nullptr;
    GameObject* rigObj = nullptr;
    VirtualCamera* rig = nullptr;
    BoxCollider2D *left = nullptr, *right = nullptr, *top = nullptr;
    PolygonCollider2D* poly = nullptr;
};

TEST_F(SmoothFollow2DTest, WallsSitJustOutsideTheScreenAndRefitOnRotation) {
    SmoothFollow2D* follow = AddFollow();
    StepFrames(1);
    // Half the view's width is 8 * 540 / 960 = 4.5, which puts the side walls at -5 and 5. They
    // are 1 unit wide, so their inner faces lie exactly on the screen's edges.
    float halfW = 8 * 540.0f / 960.0f;
    EXPECT_NEAR(left->offset().x, -halfW - 0.5f, 1e-3);
    EXPECT_NEAR(right->offset().x, halfW + 0.5f, 1e-3);
    EXPECT_NEAR(top->offset().y, 8 + 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(left->size().x, 1);
    EXPECT_GE(left->size().y, 2 * 8) << "tall enough to cover the view";
    EXPECT_TRUE(left->enabled() && right->enabled() && top->enabled());
    EXPECT_TRUE(follow->initialized);

    // No frame is stepped before the checks, so the refit has to happen within this call. Half the
    // width becomes about 14.22 and the right wall moves to 14.72, while the top stays at 8.5
    // because the orthographic size fixes the height.
    Screen::SetSize(960, 540);  // the device turns: refit at once
    float landscapeHalfW = 8 * 960.0f / 540.0f;
    EXPECT_NEAR(right->offset().x, landscapeHalfW + 0.5f, 1e-3);
    EXPECT_NEAR(top->offset().y, 8.5f, 1e-3);
}

TEST_F(SmoothFollow2DTest, AnnouncesItselfSoTheLevelBoundaryIsAttached) {
    AddFollow();
    StepFrames(1);
    // The set-up adds no confiner to the rig itself; one is expected there after a single frame,
    // holding the polygon that ConfinerSetter was given.
    auto* confiner = rigObj->GetComponent<CameraConfiner2D>();
    ASSERT_NE(confiner, nullptr);
    EXPECT_EQ(confiner->boundingShape2D.Get(), poly);
}

TEST_F(SmoothFollow2DTest, ShakeRaisesBothGainsForItsDurationAndIgnoresOverlaps) {
    SmoothFollow2D* follow = AddFollow();
    StepFrames(1);
    EXPECT_EQ(rig->amplitudeGain, 0);
    follow->ShakeCam(0.5f, 2);
    // Had this call replaced the first, the gains would read 9, and had it extended or followed
    // it, the rig would still be shaking after 0.55 seconds.
    follow->ShakeCam(5.0f, 9);  // dropped, not queued
    EXPECT_EQ(rig->amplitudeGain, 2);
    EXPECT_EQ(rig->frequencyGain, 2);
    StepSeconds(0.55);
    EXPECT_EQ(rig->amplitudeGain, 0);
    EXPECT_EQ(rig->frequencyGain, 0);
    EXPECT_FALSE(follow->Shaking());
}

TEST_F(SmoothFollow2DTest, ReducedMotionKeepsTheViewStill) {
    SmoothFollow2D* follow = AddFollow();
    StepFrames(1);
    Vintrel::MotionPreference::SetReduced(true);
    follow->ShakeCam(0.5f, 2);
    EXPECT_EQ(rig->amplitudeGain, 0);
    EXPECT_FALSE(follow->Shaking());
    // Turning the switch back also keeps the setting, which is not tied to this scene, from
    // reaching later tests.
    Vintrel::MotionPreference::SetReduced(false);
    follow->ShakeCam(0.5f, 2);
    EXPECT_EQ(rig->amplitudeGain, 2) << "the switch is read at each shake";
}

TEST_F(SmoothFollow2DTest, MultiTargetAreaAnnouncesOnEntryAndClearsOnExitEveryTime) {
    Scene* s = Scenes().GetActiveScene();
    GameObject* area = s->CreateObject("Area");
    auto* setter = area->AddComponent<CameraTargetSetter>();
    setter->multiTarget = {&s->CreateObject("A")->transform(), &s->CreateObject("B")->transform()};
    GameObject* player = s->CreateObject("Player");
    player->tag = "Player";
    auto* playerCol = player->AddComponent<BoxCollider2D>();
    GameObject* other = s->CreateObject("Rock");
    auto* otherCol = other->AddComponent<BoxCollider2D>();
    std::vector<size_t> announced;
    Connection c = CameraTargetSetter::OnSetMultiTargetTarget.Subscribe(
        [&](const std::vector<Ref<Transform>>* targets) { announced.push_back(targets ? targets->size() : 0); });
    // The handlers are called directly, without physics. Going in and out twice shows that the
    // area works again after its first use.
    for (int i = 0; i < 2; ++i) {
        setter->OnTriggerEnter2D(*playerCol);
        setter->OnTriggerExit2D(*playerCol);
    }
    setter->OnTriggerEnter2D(*otherCol);  // wrong tag
    // The rock's entry adds nothing; had its tag been ignored, a fifth number would follow.
    EXPECT_EQ(announced, (std::vector<size_t>{2, 0, 2, 0}));
}

}  // namespace
