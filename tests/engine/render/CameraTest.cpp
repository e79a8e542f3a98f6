#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class CameraTest : public TestSupport::EngineTest {
protected:
    Camera* Make(const std::string& name, Vec3 position, float size = 5, const std::string& tag = "Untagged") {
        GameObject* go = NewSceneOnce().CreateObject(name);
        go->tag = tag;
        go->transform().SetPosition(position);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }
    Scene& NewSceneOnce() {
        if (!scene) scene = &NewScene();
        return *scene;
    }
    Scene* scene = nullptr;
};

struct KnownPoint {
    Vec3 world;
    Vec3 screen;
};

// Camera at (2, 3, -10), size 5, on the 540 x 960 portrait screen: 96 pixels per unit.
const KnownPoint knownPoints[] = {
    {{2, 3, 0}, {270, 480, 10}},        // centre
    {{4.8125f, 8, 0}, {540, 0, 10}},    // top right corner
    {{-0.8125f, -2, 0}, {0, 960, 10}},  // bottom left corner
    {{3, 2, 0}, {366, 576, 10}},        // one unit right and down
    {{2, 3, 5}, {270, 480, 15}},        // depth is the distance in front of the camera
};

TEST_F(CameraTest, MapsKnownPointsBothWays) {
    Camera* cam = Make("Cam", {2, 3, -10});
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 96.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
    for (const auto& p : knownPoints) {
        Vec3 s = cam->WorldToScreenPoint(p.world);
        EXPECT_NEAR(s.x, p.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, p.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, p.screen.z, 1e-4f);
        Vec3 w = cam->ScreenToWorldPoint(p.screen);
        EXPECT_NEAR(w.x, p.world.x, 1e-4f);
        EXPECT_NEAR(w.y, p.world.y, 1e-4f);
        EXPECT_NEAR(w.z, p.world.z, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenWorldRoundTripsAcrossTheScreen) {
    Camera* cam = Make("Cam", {-7.5f, 12.25f, -10}, 3.7f);
    for (float x = -100; x <= 640; x += 37)
        for (float y = -50; y <= 1010; y += 53) {
            Vec2 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(Vec2{x, y}));
            EXPECT_NEAR(back.x, x, 1e-2f);
            EXPECT_NEAR(back.y, y, 1e-2f);
        }
}

TEST_F(CameraTest, FollowsTheCameraTransform) {
    Camera* cam = Make("Cam", {0, 0, -10});
    Vec2 before = cam->WorldToScreenPoint(Vec2{1, 1});
    cam->transform().SetPosition(Vec3{1, 1, -10});
    Vec2 after = cam->WorldToScreenPoint(Vec2{1, 1});
    EXPECT_NEAR(before.x, 270 + 96, 1e-3f);
    EXPECT_NEAR(after.x, 270, 1e-3f);
    EXPECT_NEAR(after.y, 480, 1e-3f);
}

TEST_F(CameraTest, LandscapeKeepsTheHeightAndWidensTheView) {
    Camera* cam = Make("Cam", {0, 0, -10});
    Screen::SetSize(960, 540);
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 54.0f);
    Bounds view = cam->ViewBounds();
    EXPECT_NEAR(view.size.y, 10.0f, 1e-5f);
    EXPECT_NEAR(view.size.x, 10.0f * 960.0f / 540.0f, 1e-4f);
    Vec2 topRight = cam->ScreenToWorldPoint(Vec2{960, 0});
    EXPECT_NEAR(topRight.x, 960.0f / 2 / 54.0f, 1e-4f);
    EXPECT_NEAR(topRight.y, 5.0f, 1e-4f);
    Screen::SetSize(540, 960);
    EXPECT_NEAR(cam->ScreenToWorldPoint(Vec2{540, 0}).x, 2.8125f, 1e-4f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = Make("First", {});
    EXPECT_EQ(Camera::main(), first);
    Camera* tagged = Make("Tagged", {}, 5, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ReadsItsFieldsFromAFile) {
    Camera* cam = Make("Cam", {});
    Json j = Json::parse(
        R"({"orthographicSize": 7.5, "backgroundColor": "#7EB6D9", "nearClipPlane": 0.1, "cullingMask": 3})");
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    cam->Fields(v);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7.5f);
    EXPECT_NEAR(cam->backgroundColor.r, 0x7E / 255.0f, 1e-6f);
    EXPECT_NEAR(cam->backgroundColor.b, 0xD9 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_EQ(cam->cullingMask, 3);
}

}  // namespace
