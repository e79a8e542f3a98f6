/*
 * Checks where a sprite layer is placed as the camera moves: its share of the movement on each
 * axis, the modes that reverse it, measure from its start or pin it to the camera, and the jump of
 * a repeating layer. The fixture sets up a camera, adds a layer and runs the layer's first frame;
 * after that a test moves the camera or changes a field, runs frames and reads the result from the
 * transform and the component. The order matters, because the starting position and the following
 * offset come from that first frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "world/Parallax.h"

using Engine::Vec3;
using Vintrel::Parallax;

namespace {

class ParallaxTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        camObject = scene.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        // At the origin in x and y, so a layer's offset from the camera on its first frame equals
        // its own position.
        camObject->transform().SetPosition(Vec3{0, 0, -10});
        camObject->AddComponent<Engine::Camera>();
    }
    /// A new layer (a 4 x 2 sprite) at `at` whose first frame has run.
    Parallax* Layer(Vec3 at, void (*configure)(Parallax&)) {
        // Just one layer is kept at a time, so LayerPosition refers to the layer made last.
        if (layerObject) Engine::Destroy(layerObject);
        layerObject = Engine::Scenes().GetActiveScene()->CreateObject("Layer");
        layerObject->AddComponent<Engine::SpriteRenderer>()->size = {4, 2};
        layerObject->transform().SetPosition(at);
        auto* p = layerObject->AddComponent<Parallax>();
        // Runs before the first frame, so the settings are already in place when the component
        // starts.
        configure(*p);
        StepFrames(1);
        return p;
    }
    /// Puts the camera at (x, y) and runs one frame.
    void CameraTo(float x, float y) {
        camObject->transform().SetPosition(Vec3{x, y, -10});
        StepFrames(1);
    }
    Vec3 LayerPosition() const { return layerObject->transform().position(); }

public:
    /// Puts the camera at (x, y) without running a frame.
    void MoveCamera(float x, float y) { camObject->transform().SetPosition(Vec3{x, y, -10}); }
    using EngineTest::StepFrames;

    // Public because the lambdas in the case tables reach them through a plain ParallaxTest&, and
    // a test's derived class may not use protected members through a reference to its base.
    Engine::GameObject* camObject = nullptr;
    Engine::GameObject* layerObject = nullptr;
    Engine::GameObject* parentObject = nullptr;
};

struct MoveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they
    // change comes in through the parameter.
    void (*configure)(Parallax&);
    Vec3 start;
    float camX, camY;
    Vec3 expected;
};

TEST_F(ParallaxTest, TheLayerFollowsItsShareOfTheCameraAfterTheCameraMoves) {
    const MoveCase cases[] = {
        // x: startPos + camX * effect; y: (camY - startPosY) * effectY + startPosY.
        {"plain",
         [](Parallax& p) { p.ParallaxEffect = 0.5f, p.ParallaxEffectY = 0.25f; },
         {2, 1, 3},
         4,
         9,
         {2 + 2, (9 - 1) * 0.25f + 1, 3}},
        // Measured from the layer's start: (camX - startPos) * effect.
        {"other", [](Parallax& p) { p.ParallaxEffect = 0.5f, p.other = true; }, {2, 1, 0}, 4, 0, {2 + 1, 1, 0}},
        // Against the camera on x, own y kept.
        {"reverse",
         [](Parallax& p) { p.ParallaxEffect = 0.5f, p.ParallaxEffectY = 1, p.isReverse = true; },
         {2, 1, 0},
         4,
         9,
         {2 - 2, 1, 0}},
        // Stuck to the camera at the offset of its first frame, z flattened to 0.
        {"follow", [](Parallax& p) { p.ParallaxEffect = 0.1f, p.isFollow = true; }, {2, 1, 5}, 4, 9, {6, 10, 0}},
        {"still", [](Parallax&) {}, {2, 1, 0}, 4, 9, {2, 1, 0}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent home before the new layer's first frame. Left at (4, 9) by the previous case, the
        // camera would give the following layer an offset of (-2, -8) instead of (2, 1), and it
        // would end at (2, 1) rather than (6, 10).
        camObject->transform().SetPosition(Vec3{0, 0, -10});
        Parallax* p = Layer(c.start, c.configure);
        // Layer sets no camera, so the component must have found this one by itself.
        EXPECT_EQ(p->Cam.Get(), &camObject->transform());
        CameraTo(c.camX, c.camY);
        Vec3 at = LayerPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
}

TEST_F(ParallaxTest, ARepeatingLayerJumpsOneLengthOnceTheCameraIsFarEnoughAndUsesItFromTheNextFrame) {
    Parallax* p =
        Layer({0, 0, 0}, [](Parallax& q) { q.ParallaxEffect = 0.5f, q.isReapting = true, q.manualLength = 20; });
    ASSERT_FLOAT_EQ(p->length, 20);
    // padding 10 + camX * 0.5 must exceed startPos + 20: the camera past x = 20.
    CameraTo(19.9f, 0);
    // 10 + 19.9 * 0.5 = 19.95 is still below 20, so there is no jump yet.
    EXPECT_FLOAT_EQ(p->startPos, 0);
    CameraTo(20.2f, 0);
    // 10 + 20.2 * 0.5 = 20.1 has passed 0 + 20, so the reference moves on by one length.
    EXPECT_FLOAT_EQ(p->startPos, 20);
    EXPECT_NEAR(LayerPosition().x, 0 + 20.2f * 0.5f, 1e-4f) << "this frame still used the old reference";
    // The camera stays where it is; the extra frame alone makes the layer use the new reference.
    CameraTo(20.2f, 0);
    EXPECT_NEAR(LayerPosition().x, 20 + 20.2f * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p->startPos, 20) << "10 + 10.1 is inside (0, 40]: no second jump";
    // Back left, one length per frame at most: 10 - 10.2 is below 20 - 20, but not below 0 - 20.
    CameraTo(-20.4f, 0);
    EXPECT_FLOAT_EQ(p->startPos, 0);
    CameraTo(-20.4f, 0);
    EXPECT_FLOAT_EQ(p->startPos, 0);
    CameraTo(-60.4f, 0);  // 10 - 30.2 < -20
    // Starting from 0, -20.2 is below 0 - 20, so the reference goes down one length. Only one step
    // is taken, however far the camera has moved.
    EXPECT_FLOAT_EQ(p->startPos, -20);
}

TEST_F(ParallaxTest, TheRepetitionWidthIsTheManualLengthUnlessItIsNegative) {
    struct Case {
        // Zero is a valid manual length and gives a width of 0; only a negative one falls back to
        // the sprite's bounds, 4 * 2 = 8. A layer that does not repeat gets 0, even with a manual
        // length of 6.5.
        float manualLength;
        bool repeating;
        float expected;
    };
    // The sprite is 4 wide, drawn at scale 2: its world bounds are 8 wide.
    const Case cases[] = {{0, true, 0}, {-1, true, 8}, {6.5f, true, 6.5f}, {6.5f, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manualLength " << c.manualLength << " repeating " << c.repeating);
        Engine::GameObject* go = Engine::Scenes().GetActiveScene()->CreateObject("Layer2");
        go->transform().SetLocalScale({2, 2, 1});
        go->AddComponent<Engine::SpriteRenderer>()->size = {4, 2};
        auto* p = go->AddComponent<Parallax>();
        p->manualLength = c.manualLength;
        p->isReapting = c.repeating;
        // The scale, the sprite's size and both fields are set before this frame, in which the
        // length is worked out.
        StepFrames(1);
        EXPECT_FLOAT_EQ(p->length, c.expected);
        Engine::Destroy(go);
        StepFrames(1);
    }
}

TEST_F(ParallaxTest, AStillCameraLeavesTheLayerWhereItIsAndAnyChangeOfWhatItReadsPlacesItAgain) {
    // A layer under a parent, placed with the camera at (4, 9); then, with the camera still, one
    // thing the placement reads changes and the next frame must place the layer as the rules say.
    struct Case {
        const char* what;
        // Takes the fixture as well as the component, since some changes concern the camera, the
        // layer or its parent. A change may run frames of its own when it needs several steps.
        void (*change)(ParallaxTest&, Parallax&);
        Vec3 expected;  // world position after the change and one frame
    };
    // Plain rules: x = startPos + camX * effect, y = (camY - startPosY) * effectY + startPosY.
    const Case cases[] = {
        {"nothing", [](ParallaxTest&, Parallax&) {}, {2 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"the camera moves", [](ParallaxTest& t, Parallax&) { t.MoveCamera(6, 9); }, {2 + 3, (9 - 1) * 0.25f + 1, 3}},
        {"the camera moves by a bit",
         [](ParallaxTest& t, Parallax&) { t.MoveCamera(std::nextafter(4.0f, 5.0f), 9); },
         {2 + std::nextafter(4.0f, 5.0f) * 0.5f, (9 - 1) * 0.25f + 1, 3}},
        {"code moves the layer",
         [](ParallaxTest& t, Parallax&) { t.layerObject->transform().SetPosition(Vec3{-7, -7, 3}); },
         {2 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"code moves the parent",
         [](ParallaxTest& t, Parallax&) { t.parentObject->transform().SetLocalPosition({1, 2, 0}); },
         {2 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"the parent turns",
         [](ParallaxTest& t, Parallax&) { t.parentObject->transform().SetLocalRotation(30); },
         {2 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"ParallaxEffect", [](ParallaxTest&, Parallax& p) { p.ParallaxEffect = 0.75f; }, {2 + 3, (9 - 1) * 0.25f + 1, 3}},
        {"ParallaxEffectY", [](ParallaxTest&, Parallax& p) { p.ParallaxEffectY = 0.5f; }, {2 + 2, (9 - 1) * 0.5f + 1, 3}},
        {"startPos", [](ParallaxTest&, Parallax& p) { p.startPos = 3; }, {3 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"startPosY", [](ParallaxTest&, Parallax& p) { p.startPosY = 5; }, {2 + 2, (9 - 5) * 0.25f + 5, 3}},
        {"other", [](ParallaxTest&, Parallax& p) { p.other = true; }, {2 + (4 - 2) * 0.5f, (9 - 1) * 0.25f + 1, 3}},
        {"isReverse", [](ParallaxTest&, Parallax& p) { p.isReverse = true; }, {2 - 2, (9 - 1) * 0.25f + 1, 3}},
        {"isFollow", [](ParallaxTest&, Parallax& p) { p.isFollow = true; }, {4 + 2, 9 + 1, 0}},
        {"offset while following",
         [](ParallaxTest& t, Parallax& p) {
             // Lets the layer settle on the offset from its first frame, (2, 1), so that the
             // offset written next is the only thing that changes.
             p.isFollow = true;
             t.StepFrames(1);
             p.offset = {-1, -2};
         },
         {4 - 1, 9 - 2, 0}},
        {"a repeating length the camera is past",
         [](ParallaxTest& t, Parallax& p) {
             p.isReapting = true;
             // After the jump startPos is 7, and 12 is not above 7 + 5, so there is no second
             // jump. The layer stays at 7 + 2 = 9.
             p.length = 5;  // 10 + 4 * 0.5 > 2 + 5: the reference moves on, used from the next frame
             t.StepFrames(1);
         },
         {7 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"padding on a repeating layer",
         [](ParallaxTest& t, Parallax& p) {
             p.isReapting = true;
             // With the padding still at 10, 10 + 2 is below 2 + 20, so the frame that follows
             // makes no jump.
             p.length = 20;
             t.StepFrames(1);
             p.padding = 30;  // 30 + 2 > 2 + 20
             // This frame moves startPos to 22, and the one run by the loop places the layer from
             // it. 32 is below 22 + 20, so the reference then stays there.
             t.StepFrames(1);
         },
         {22 + 2, (9 - 1) * 0.25f + 1, 3}},
        {"parallaxPosition written by other code",
         [](ParallaxTest& t, Parallax& p) {
             p.isReverse = true;
             t.StepFrames(1);
             // Other code's value must not survive: the next frame has to restore both the field
             // and the layer's position, even with the camera still.
             p.parallaxPosition = {50, 50, 50};
         },
         {2 - 2, (9 - 1) * 0.25f + 1, 3}},
        {"another camera transform",
         [](ParallaxTest&, Parallax& p) {
             Engine::GameObject* other = Engine::Scenes().GetActiveScene()->CreateObject("Other");
             other->transform().SetPosition(Vec3{8, 1, -10});
             // The new transform is at (8, 1), which gives x = 2 + 8 * 0.5 = 6 and y = 1.
             // Comparing only the old camera's position would miss this change.
             p.Cam = &other->transform();
         },
         {2 + 4, (1 - 1) * 0.25f + 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts afresh with the camera at the origin, a new parent and a new layer, so
        // unlike a chain of changes the cases do not depend on their order.
        camObject->transform().SetPosition(Vec3{0, 0, -10});
        if (parentObject) Engine::Destroy(parentObject);
        parentObject = Engine::Scenes().GetActiveScene()->CreateObject("Parent");
        Parallax* p = Layer({2, 1, 3}, [](Parallax& q) { q.ParallaxEffect = 0.5f, q.ParallaxEffectY = 0.25f; });
        // Attached after the first frame, so the starting values were taken without a parent. The
        // expected positions are in world space, which is why moving or turning the parent must
        // not change them.
        layerObject->transform().SetParent(&parentObject->transform());
        CameraTo(4, 9);
        StepFrames(2);
        // Read after two extra frames, when the placement has settled. The stamp then shows
        // whether the component touched the transform while nothing it reads had changed.
        uint64_t still = layerObject->transform().WorldStamp();
        StepFrames(2);
        EXPECT_EQ(layerObject->transform().WorldStamp(), still) << "a still camera moves nothing";
        c.change(*this, *p);
        StepFrames(1);
        Vec3 at = LayerPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
        // The field is compared only outside the following mode; there the checks cover just the
        // layer's own position.
        if (!p->isFollow) {
            EXPECT_NEAR(p->parallaxPosition.x, c.expected.x, 1e-4f);
            EXPECT_NEAR(p->parallaxPosition.y, c.expected.y, 1e-4f);
        }
        // And it stays there while nothing moves.
        StepFrames(2);
        Vec3 later = LayerPosition();
        // Exact equality, so that repeated placing cannot make the layer drift by small amounts.
        EXPECT_EQ(later, at);
    }
}

TEST_F(ParallaxTest, WithoutACameraTheLayerStaysPut) {
    // The camera is destroyed and a frame is run before the layer exists, so the layer's first
    // frame finds no camera.
    Engine::Destroy(camObject);
    StepFrames(1);
    // Both a share of the movement and the following mode are switched on, so the layer has two
    // reasons to move if it did not check for a camera.
    Parallax* p = Layer({3, 4, 0}, [](Parallax& q) { q.ParallaxEffect = 0.5f, q.isFollow = true; });
    StepFrames(3);
    EXPECT_FALSE(p->Cam);
    EXPECT_EQ(LayerPosition(), (Vec3{3, 4, 0}));
}

}  // namespace
