#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "ui/OrientationListener.h"
#include "world/SpriteStretch.h"

using Engine::Vec3;
using Vintrel::SpriteStretch;

namespace {

class SpriteStretchTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Screen::SetSize(540, 960);
        Engine::Scene& scene = NewScene();
        Engine::GameObject* camObject = scene.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform().SetPosition(Vec3{0, 0, -10});
        cam = camObject->AddComponent<Engine::Camera>();
        cam->orthographicSize = 5;
        scene.CreateObject("Orientation")->AddComponent<Vintrel::OrientationListener>();
        StepFrames(1);  // the listener's own first-frame notice
    }
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
        EngineTest::TearDown();
    }
    /// A 2 x 4 sprite with a stretcher; its first frame has run.
    SpriteStretch* Stretcher(bool keepAspect, bool scaleY, float factor) {
        Engine::GameObject* go = Engine::Scenes().GetActiveScene()->CreateObject("Backdrop");
        go->AddComponent<Engine::SpriteRenderer>()->size = {2, 4};
        auto* s = go->AddComponent<SpriteStretch>();
        s->KeepAspectRatio = keepAspect;
        s->scaleY = scaleY;
        s->muliplyfactor = factor;
        StepFrames(1);
        return s;
    }
    Engine::Camera* cam = nullptr;
};

TEST_F(SpriteStretchTest, TheFirstFrameFitsTheSpriteToTheScreen) {
    // The view is 10 high and 5.625 wide: 2.8125 times the width, 2.5 times the height.
    struct Case {
        bool keepAspect, scaleY;
        float factor;
        Vec3 expected;
    };
    const Case cases[] = {
        {false, false, 1, {2.8125f, 1, 1}},      // y keeps its scale
        {false, true, 1, {2.8125f, 2.5f, 1}},    // each side fits on its own
        {true, true, 1, {2.8125f, 2.8125f, 1}},  // both take the larger
        {true, false, 1, {2.8125f, 1, 1}},      {false, true, 2, {5.625f, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keepAspect << c.scaleY << c.factor);
        SpriteStretch* s = Stretcher(c.keepAspect, c.scaleY, c.factor);
        Vec3 scale = s->transform().localScale;
        EXPECT_NEAR(scale.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(scale.y, c.expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(scale.z, 1);
        Engine::Destroy(&s->gameObject());
        StepFrames(1);
    }
}

TEST_F(SpriteStretchTest, EveryOrientationNoticeRefitsFromTheBoundsAsTheyAreScaledNow) {
    SpriteStretch* s = Stretcher(false, true, 1);
    ASSERT_NEAR(s->transform().localScale.x, 2.8125f, 1e-4f);
    // Landscape: a view 17.78 wide and 10 high, measured against the sprite already drawn at
    // 5.625 x 10, so the factors are 17.78 / 5.625 and 1.
    Engine::Screen::SetSize(960, 540);
    float viewWidth = cam->ViewBounds().size.x;
    EXPECT_NEAR(s->transform().localScale.x, viewWidth / 5.625f, 1e-3f);
    EXPECT_NEAR(s->transform().localScale.y, 1, 1e-4f);
}

}  // namespace
