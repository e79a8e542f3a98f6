/*
 * Steps a virtual camera rig through a real scene and checks where the view ends up. The fixture
 * makes a main camera, a target and a rig that follows it; its tests move the target or change a
 * setting, step some frames and read the view back. What is drawn is the camera's position plus
 * its draw offset, because shake goes into the offset and leaves the transform steady. Expected
 * positions come from the size of the view: half its height is the orthographic size, and its
 * width follows the shape of the screen. The last test samples the noise behind the shake by
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
    // The rig's `output` is left unset, and it then drives the main camera made here. The dead
    // zone is zeroed so that the view centres on the target unless a test widens it, and the
    // closing frame lets the rig run once before a test changes anything.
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

// One frame after a jump of 10 units the view must have moved, but by less than 2; three seconds
// later the gap has closed to within 0.05. The depth of -10 must survive, since following is a
// matter of x and y only.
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

// At size 5 the view is 10 units high, so a dead zone of 0.1 reaches 1 unit up and down. A target
// at 0.8 is inside it and the view stays at 0; a target at 3 pulls the view only until the gap is
// 1 again, at 2.
TEST_F(VirtualCameraTest, DeadZoneLetsTheTargetMoveWithoutTheCamera) {
    rig->deadZone = {0.1f, 0.1f};  // 20% of the view each way: 1 world unit vertically
    target->transform().SetLocalPosition({0, 0.8f, 0});
    StepSeconds(1);
    EXPECT_NEAR(CamPos().y, 0, 1e-4);
    target->transform().SetLocalPosition({0, 3, 0});
    StepSeconds(3);
    EXPECT_NEAR(CamPos().y, 2, 0.05) << "stops with the target on the zone's edge";
}

TEST_F(VirtualCameraTest, AStillViewMovesNothingAndAnyChangeOfWhatTheRigReadsMovesItAgain) {
    // The rig settles on the target with no damping and no dead zone; then, with everything
    // still, one thing it reads changes and two frames later the view must be where the rules
    // put it, and stay there.
    GameObject* other = Scenes().GetActiveScene()->CreateObject("Other");
    other->transform().SetLocalPosition({-4, 6, 0});
    GameObject* secondCam = Scenes().GetActiveScene()->CreateObject("Second Camera");
    secondCam->transform().SetLocalPosition({20, 20, -10});
    Camera* second = secondCam->AddComponent<Camera>();
    const float dt = 1.0f / 120.0f;
    // Each frame closes the fraction 1 - exp(-3 dt / seconds) of the gap that is left. With 0.4 s
    // and 120 frames a second that is about 0.0606, so going from 2 to 3 gives 2.0606 after one
    // frame and about 2.1175 after two.
    auto damped = [dt](float from, float to, float seconds) {
        return from + (to - from) * (1.0f - std::exp(-dt * 3.0f / seconds));
    };
    // The two axes read separate noise channels at the same time, so they don't move in step. The
    // noise is scaled by 0.3 units and then by the gain.
    auto shakeAt = [](double noiseTime, float gain) {
        float t = static_cast<float>(noiseTime);
        return Vec2{VirtualCamera::Perlin(t, 0) * 0.3f * gain, VirtualCamera::Perlin(t, 1) * 0.3f * gain};
    };
    // The noise clock runs only while frequencyGain is on: two frames, then two more.
    double twoFrames = 0, fourFrames = 0;
    // Each frame adds 8/120 to the noise time, which makes about 0.133 after two frames and 0.267
    // after four.
    for (int i = 0; i < 2; ++i) twoFrames += static_cast<double>(dt) * 8 * 1;
    fourFrames = twoFrames;
    for (int i = 0; i < 2; ++i) fourFrames += static_cast<double>(dt) * 8 * 1;
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 expected;  // where the view is drawn (camera and shake)
        std::function<void()> check;
    };
    // Each change starts from the settled state the loop below restores: target and view at (1,
    // 2), size 5, a 540 by 960 screen. The order matters for the two shake cases, because the loop
    // does not rewind the noise clock.
    const Case cases[] = {
        {"nothing", [] {}, {1, 2}, {}},
        {"the target moves", [&] { target->transform().SetLocalPosition({3, -1, 0}); }, {3, -1}, {}},
        {"the target moves by a bit",
         [&] { target->transform().SetLocalPosition({std::nextafter(1.0f, 2.0f), 2, 0}); },
         {std::nextafter(1.0f, 2.0f), 2},
         {}},
        {"trackedObjectOffset", [&] { rig->trackedObjectOffset = {0.5f, -0.5f}; }, {1.5f, 1.5f}, {}},
        {"another target", [&] { rig->Follow = &other->transform(); }, {-4, 6}, {}},
        {"no target", [&] { rig->Follow = nullptr; }, {1, 2}, {}},
        {"code moves the camera", [&] { cam->transform().SetLocalPosition({9, 9, -10}); }, {1, 2}, {}},
        {"code moves the rig",
         [&] { rig->transform().SetLocalPosition({7, 7, 0}); },
         {1, 2},
         [&] { EXPECT_EQ(rig->transform().position().xy(), (Vec2{1, 2})); }},
        {"other code writes the draw offset", [&] { cam->drawOffset = {3, 3}; }, {1, 2}, {}},
        {"a dead zone that holds the target",
         [&] {
             // The target is 0.8 above the view and the zone reaches 1, so the view has no reason
             // to leave (1, 2).
             rig->deadZone = {0.1f, 0.1f};
             target->transform().SetLocalPosition({1, 2.8f, 0});
         },
         {1, 2},
         {}},
        {"the dead zone shrinks",
         [&] {
             // The first two frames run with the wide zone, which leaves the view at 2 with the
             // target at 2.8. Only then does the zone go to zero, so the zone alone causes the
             // move, not the target.
             rig->deadZone = {0.1f, 0.1f};
             target->transform().SetLocalPosition({1, 2.8f, 0});
             StepFrames(2);
             rig->deadZone = {0, 0};
         },
         {1, 2.8f},
         {}},
        {"the lens is smaller than the dead zone's reach",
         [&] {
             // The gap of 0.8 is held while the zone reaches 1 unit. At size 2 the view is 4 units
             // high and the zone reaches 0.4, so the view must rise to 2.4.
             rig->deadZone = {0, 0.1f};  // 1 unit at size 5, 0.4 at size 2
             target->transform().SetLocalPosition({1, 2.8f, 0});
             StepFrames(2);
             rig->lensOrthographicSize = 2;
         },
         {1, 2.8f - 0.4f},
         [&] { EXPECT_EQ(cam->orthographicSize, 2); }},
        {"other code sizes the camera",
         [&] {
             // Same numbers as the lens case, but the size is written straight to the camera while
             // `lensOrthographicSize` stays 0, so the rig has to notice a size it did not set.
             rig->deadZone = {0, 0.1f};
             target->transform().SetLocalPosition({1, 2.8f, 0});
             StepFrames(2);
             cam->orthographicSize = 2;
         },
         {1, 2.8f - 0.4f},
         {}},
        {"the screen turns",
         [&] {
             // The target is 1.5 to the right of the view, inside the 1.78 of the wide screen.
             // Turned upright, the view is 5.625 units across and the zone reaches only 0.5625,
             // which moves the view to 1.9375.
             Screen::SetSize(960, 540);  // 0.1 of a 16:9 view is 1.78 units across
             rig->deadZone = {0.1f, 0};
             target->transform().SetLocalPosition({2.5f, 2, 0});
             StepFrames(2);
             Screen::SetSize(540, 960);  // and 0.5625 of a 9:16 one
         },
         {2.5f - 0.5625f, 2},
         {}},
        {"damping",
         [&] {
             // The view is still on its way when it is checked, two damped frames after the
             // change, so the expected y applies the damping step twice.
             rig->damping = {0.4f, 0.4f};
             target->transform().SetLocalPosition({1, 3, 0});
         },
         {1, damped(damped(2, 3, 0.4f), 3, 0.4f)},
         {}},
        {"shake held at one noise time",
         [&] {
             // Two frames advance the noise clock, then a zero `frequencyGain` stops it. The
             // amplitude stays on, so the view must rest at a fixed offset instead of returning to
             // the target.
             rig->amplitudeGain = 1;
             rig->frequencyGain = 1;
             StepFrames(2);
             rig->frequencyGain = 0;
         },
         Vec2{1, 2} + shakeAt(twoFrames, 1),
         {}},
        {"the shake's gain",
         [&] {
             // The clock goes on from where the case before left it, hence the four-frame time.
             // Putting another case that runs the clock before this one, or moving this one up,
             // would change the expected offset. The gain is halved only once the clock has
             // stopped, so the noise time is the same and the offset halves.
             rig->amplitudeGain = 1;
             rig->frequencyGain = 1;
             StepFrames(2);
             rig->frequencyGain = 0;
             StepFrames(2);
             rig->amplitudeGain = 0.5f;
         },
         Vec2{1, 2} + shakeAt(fourFrames, 0.5f),
         {}},
        {"another output camera",
         [&] { rig->output = second; },
         {1, 2},
         [&] { EXPECT_EQ(secondCam->transform().position(), (Vec3{1, 2, -10})); }},
    };
    // All cases share one rig, so whatever a case changes must be reset here or it leaks into the
    // next. The loop settles the view, checks that it rests, applies the change, and checks the
    // new place and that it holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(540, 960);
        rig->Follow = &target->transform();
        rig->output = nullptr;
        rig->damping = {0, 0};
        rig->deadZone = {0, 0};
        rig->trackedObjectOffset = {};
        rig->lensOrthographicSize = 0;
        rig->amplitudeGain = rig->frequencyGain = 0;
        cam->orthographicSize = 5;
        target->transform().SetLocalPosition({1, 2, 0});
        StepFrames(2);
        ASSERT_EQ(CamPos(), (Vec2{1, 2}));
        // The stamp shows a write to the transform that comparing positions would miss, such as
        // storing the same position again.
        uint64_t stamp = cam->transform().WorldStamp();
        StepFrames(2);
        EXPECT_EQ(cam->transform().WorldStamp(), stamp) << "a still view moves nothing";
        c.change();
        StepFrames(2);
        EXPECT_NEAR(CamPos().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(CamPos().y, c.expected.y, 1e-5f);
        EXPECT_EQ(rig->transform().position().xy(), rig->State());
        if (c.check) c.check();
        // A damped view keeps moving after the two frames, so the check that it stays put would
        // not hold for it.
        if (rig->damping.y > 0) continue;  // still closing the gap
        Vec2 at = CamPos();
        StepFrames(2);
        EXPECT_EQ(CamPos(), at) << "and it stays";
    }
}

// With both gains at zero the view must be exactly still, so the comparisons use equality. With
// both on, the largest distance from rest over 60 frames is taken, as a single frame may fall near
// a zero of the noise.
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
    // Each axis moves at most 0.3, so the diagonal is at most about 0.42, under this limit of
    // 0.45.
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

// The target waits at y 100, far above the bounds, so the view's height always shows the top edge
// less half the view: 40 - 5 = 35 at first, and 100 when nothing confines it.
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
    // The changes add up, each on top of those before. The top edge goes to 40 + 10 = 50, then 40
    // * 2 + 10 = 90, then 20 * 2 + 10 = 50, and with the offset (20 + 1) * 2 + 10 = 52; the view
    // stops 5 below each.
    for (const Step& step : steps) {
        step.change();
        StepFrames(2);
        EXPECT_NEAR(CamPos().y, step.expectedY, 1e-3) << step.what;
    }
}

// Samples from 0.01 to 9.99 in steps of 0.01, so neighbours may differ by less than 0.1 at most.
// The repeated call with the same input must give the very same value.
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
