/*
 * Checks that pressing a world-space collider runs its touch event and writes to the log. World
 * positions are turned into screen positions by the camera, and simulated pointer presses are sent
 * there. The event has two receivers, a call wired by name and a code listener, so both kinds are
 * seen to run.
 */
#include <gtest/gtest.h>

#include "core/Logger.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"
#include "world/TouchDetection.h"

using Engine::Vec2;
using Engine::Vec3;
using TestSupport::Pointer::Press;
using TestSupport::Pointer::Release;
using TestSupport::Pointer::Tap;
using Vintrel::TouchDetection;

namespace {

class TouchDetectionTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        Engine::GameObject* camObject = scene.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform().SetPosition(Vec3{0, 0, -10});
        cam = camObject->AddComponent<Engine::Camera>();
        logger = scene.CreateObject("Logger")->AddComponent<Vintrel::Logger>();
        logger->Init();
        lamp = scene.CreateObject("Lamp");
        sign = scene.CreateObject("Sign");
        sign->transform().SetPosition(Vec3{1, 2, 0});
        sign->AddComponent<Engine::BoxCollider2D>();  // 1 x 1
        touch = sign->AddComponent<TouchDetection>();
        touch->OnTouch.calls.push_back({lamp, "GameObject.SetActive", "false"});
        touch->OnTouch.listeners.AddListener([this] { ++touches; });
        // Lets the new components run their first frames before any press arrives.
        StepFrames(2);
    }
    Vec2 ScreenOf(Vec2 world) const { return cam->WorldToScreenPoint(world); }

    Engine::Camera* cam = nullptr;
    Vintrel::Logger* logger = nullptr;
    Engine::GameObject* lamp = nullptr;
    Engine::GameObject* sign = nullptr;
    TouchDetection* touch = nullptr;
    int touches = 0;
};

TEST_F(TouchDetectionTest, PressingTheColliderFiresTheEventListAndWritesHiToTheLog) {
    Press(ScreenOf({1.3f, 2.2f}));
    EXPECT_EQ(touches, 1) << "on the press, not the release";
    EXPECT_FALSE(lamp->activeSelf()) << "the wired call ran";
    EXPECT_EQ(logger->LogText(), "\nhi");
    // The release must not count as a second touch, so the number stays at 1. The full tap that
    // follows adds exactly one.
    Release(ScreenOf({1.3f, 2.2f}));
    EXPECT_EQ(touches, 1);
    Tap(ScreenOf({1, 2}));
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(logger->LogText(), "\nhi\nhi");
}

TEST_F(TouchDetectionTest, APressBesideTheColliderOrOnADisabledDetectorDoesNothing) {
    // The box is 1 wide and centred on x = 1, so it ends at 1.5. A press at 1.7 misses it, while
    // the earlier one at (1.3, 2.2) was inside.
    Tap(ScreenOf({1.7f, 2}));
    EXPECT_EQ(touches, 0);
    EXPECT_TRUE(lamp->activeSelf());
    // Only the detector is switched off; its collider is still there for the press to hit.
    touch->SetEnabled(false);
    Tap(ScreenOf({1, 2}));
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(logger->LogText(), "");
}

}  // namespace
