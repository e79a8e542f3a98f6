#include <gtest/gtest.h>

#include <functional>

#include "engine/camera/CameraConfiner2D.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class VirtualCameraTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = NewScene();
        GameObject* camObj = s.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetLocalPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 5;
        target = s.CreateObject("Target");
        rig = s.CreateObject("Rig")->AddComponent<VirtualCamera>();
        rig->Follow = &target->transform();
        rig->deadZone = {0, 0};
        StepFrames(1);
    }
    /// Where the view is drawn: the camera and its shake.
    Vec2 CamPos() const { return cam->transform().position().xy() + cam->drawOffset; }
    Camera* cam = nullptr;
    GameObject* target = nullptr;
    VirtualCamera* rig = nullptr;
};

TEST_F(VirtualCameraTest, FollowsWithDampingAndKeepsTheCameraDepth) {
    target->transform().SetLocalPosition({0, 10, 0});
    StepFrames(1);
    float afterOneFrame = CamPos().y;
    EXPECT_GT(afterOneFrame, 0.0f);
    EXPECT_LT(afterOneFrame, 2.0f) << "damped, not snapped";
    StepSeconds(3);
    EXPECT_NEAR(CamPos().y, 10, 0.05);
    EXPECT_FLOAT_EQ(cam->transform().position().z, -10);
}

TEST_F(VirtualCameraTest, DeadZoneLetsTheTargetMoveWithoutTheCamera) {
    rig->deadZone = {0.1f, 0.1f};  // 20% of the view each way: 1 world unit vertically
    target->transform().SetLocalPosition({0, 0.8f, 0});
    StepSeconds(1);
    EXPECT_NEAR(CamPos().y, 0, 1e-4);
    target->transform().SetLocalPosition({0, 3, 0});
    StepSeconds(3);
    EXPECT_NEAR(CamPos().y, 2, 0.05) << "stops with the target on the zone's edge";
}

TEST_F(VirtualCameraTest, ShakeNeedsBothGainsAndIsStillAtZero) {
    StepSeconds(0.5);
    Vec2 still = CamPos();
    StepSeconds(0.5);
    EXPECT_EQ(CamPos(), still);
    rig->amplitudeGain = 1;
    rig->frequencyGain = 1;
    float moved = 0;
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        moved = std::max(moved, (CamPos() - still).Length());
    }
    EXPECT_GT(moved, 0.02f);
    EXPECT_LE(moved, 0.3f * 1.5f);
    EXPECT_EQ(cam->transform().position().xy(), still) << "touches keep the steady camera";
    rig->amplitudeGain = 0;
    rig->frequencyGain = 0;
    StepFrames(1);
    EXPECT_EQ(CamPos(), still);
}

TEST_F(VirtualCameraTest, ConfinerKeepsTheWholeViewInsideTheBounds) {
    Screen::SetSize(540, 960);
    GameObject* bounds = Scenes().GetActiveScene()->CreateObject("Bounds");
    auto* poly = bounds->AddComponent<PolygonCollider2D>();
    poly->SetIsTrigger(true);
    poly->SetPoints({{-5, -5}, {5, -5}, {5, 40}, {-5, 40}});
    auto* confiner = rig->gameObject().AddComponent<CameraConfiner2D>();
    confiner->boundingShape2D = poly;
    struct Case {
        Vec2 target, expected;
    } cases[] = {
        {{0, 20}, {0, 20}},
        {{0, -20}, {0, 0}},                           // bottom edge: centre at -5 + 5
        {{0, 100}, {0, 35}},                          // top edge
        {{4.9f, 20}, {5 - 5 * 540.0f / 960.0f, 20}},  // side edge
    };
    for (const auto& c : cases) {
        target->transform().SetLocalPosition(Vec3(c.target));
        rig->damping = {0, 0};
        StepFrames(2);
        EXPECT_NEAR(CamPos().x, c.expected.x, 1e-3) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(CamPos().y, c.expected.y, 1e-3) << c.target.x << "," << c.target.y;
    }
}

TEST_F(VirtualCameraTest, ConfinerFollowsItsShapeAndIsFoundAgainWhenReplaced) {
    Screen::SetSize(540, 960);
    rig->damping = {0, 0};
    GameObject* bounds = Scenes().GetActiveScene()->CreateObject("Bounds");
    auto* poly = bounds->AddComponent<PolygonCollider2D>();
    poly->SetIsTrigger(true);
    poly->SetPoints({{-5, -5}, {5, -5}, {5, 40}, {-5, 40}});
    target->transform().SetLocalPosition({0, 100, 0});
    StepFrames(2);
    EXPECT_NEAR(CamPos().y, 100, 1e-3) << "no confiner yet";

    auto* confiner = rig->gameObject().AddComponent<CameraConfiner2D>();
    confiner->boundingShape2D = poly;
    StepFrames(2);
    EXPECT_NEAR(CamPos().y, 35, 1e-3);
    struct Step {
        const char* what;
        std::function<void()> change;
        float expectedY;
    } steps[] = {
        {"shape moved", [&] { bounds->transform().SetLocalPosition({0, 10, 0}); }, 45},
        {"shape scaled", [&] { bounds->transform().SetLocalScale({1, 2, 1}); }, 85},
        {"points changed", [&] { poly->SetPoints({{-5, -5}, {5, -5}, {5, 20}, {-5, 20}}); }, 45},
        {"offset changed", [&] { poly->SetOffset({0, 1}); }, 47},
        {"confiner destroyed", [&] { Destroy(confiner); }, 100},
        {"another confiner", [&] { rig->gameObject().AddComponent<CameraConfiner2D>()->boundingShape2D = poly; }, 47},
    };
    for (const Step& step : steps) {
        step.change();
        StepFrames(2);
        EXPECT_NEAR(CamPos().y, step.expectedY, 1e-3) << step.what;
    }
}

TEST(PerlinTest, SmoothBoundedAndRepeatable) {
    float prev = VirtualCamera::Perlin(0, 0);
    for (int i = 1; i < 1000; ++i) {
        float x = i * 0.01f;
        float v = VirtualCamera::Perlin(x, 0);
        EXPECT_LE(std::abs(v), 1.0f);
        EXPECT_LT(std::abs(v - prev), 0.1f) << "smooth at " << x;
        EXPECT_EQ(v, VirtualCamera::Perlin(x, 0));
        prev = v;
    }
    EXPECT_NE(VirtualCamera::Perlin(0.5f, 0), VirtualCamera::Perlin(0.5f, 1)) << "channels differ";
}

}  // namespace
