// A swaying spline point: an ellipse round its rest position in game time, with the ornament
// hung at the point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/SpriteShapeSwing.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;
using Vintrel::SpriteShapeSwing;

namespace {

class SpriteShapeSwingTest : public EngineTest {
protected:
    // The fatal check in here ends only this helper, not the calling test. The ornament's fields
    // are added on request, so the plain sway can be tested without it.
    void Make(bool withOrnament) {
        Json pts = Json::array({Json{{"position", {0, 0}}}, Json{{"position", {0, -1}}}, Json{{"position", {0, -2}}}});
        // Index 2 is the last of the three points, resting at (0, -2). It sways 0.4 sideways and
        // 0.1 up and down, at 3 radians per second.
        Json swing{{"type", "SpriteShapeSwing"}, {"index", 2}, {"speed", 3}, {"Radius", {0.4, 0.1, 0}}};
        if (withOrnament) {
            swing["m_Prefab"] = "templates/levels/Lantern.json";
            swing["offset"] = {0, -0.1, 0};
        }
        Json entry{
            {"name", "Vine"},
            {"position", {1, 4, 0}},
            {"components",
             Json::array({Json{{"type", "SpriteShapeRenderer"}, {"spline", {{"isOpenEnded", true}, {"points", pts}}}},
                          swing})}};
        vine = Engine::SceneLoader::BuildEntry(entry, NewScene(), nullptr);
        ASSERT_NE(vine, nullptr);
        sway = vine->GetComponent<SpriteShapeSwing>();
        shape = vine->GetComponent<Engine::SpriteShapeRenderer>();
    }
    Engine::GameObject* vine = nullptr;
    SpriteShapeSwing* sway = nullptr;
    Engine::SpriteShapeRenderer* shape = nullptr;
};

TEST_F(SpriteShapeSwingTest, ThePointGoesRoundAnEllipseAboutItsRestPositionInGameTime) {
    Make(false);
    StepFrames(1);
    EXPECT_EQ(sway->pointPosition.y, -2);
    for (int k = 0; k < 4; ++k) {
        StepSeconds(0.37);
        // The angle comes from the game clock, not from the sum of the steps taken here. At t =
        // 0.5 it is 1.5 radians, which puts the point at about (0.028, -1.900).
        float t = static_cast<float>(Engine::Time().Time());
        Vec2 p = shape->spline.GetPosition(2);
        EXPECT_NEAR(p.x, 0.4f * std::cos(3 * t), 1e-4f);
        EXPECT_NEAR(p.y, -2 + 0.1f * std::sin(3 * t), 1e-4f);
    }
    EXPECT_EQ(shape->spline.GetPosition(1), Vec2(0, -1)) << "the other points stay";
    // Paused time holds the sway.
    Engine::Time().SetTimeScale(0);
    // Read after the time scale has become 0, so any later movement would show as a difference.
    Vec2 held = shape->spline.GetPosition(2);
    StepSeconds(0.3);
    EXPECT_EQ(shape->spline.GetPosition(2), held);
}

TEST_F(SpriteShapeSwingTest, TheOrnamentHangsAtTheSwayingPoint) {
    Make(true);
    StepSeconds(0.5);
    Engine::GameObject* lantern = sway->go.Get();
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->transform().parent(), &vine->transform()) << "made a child of the vine";
    Vec2 p = shape->spline.GetPosition(2);
    // Spline positions are local to the vine, which stands at (1, 4), and the ornament adds its
    // offset of (0, -0.1). A point at (0, -2) would therefore hang it at (1, 1.9).
    EXPECT_NEAR(lantern->transform().position().x, 1 + p.x, 1e-4f);
    EXPECT_NEAR(lantern->transform().position().y, 4 + p.y - 0.1f, 1e-4f);
}

TEST_F(SpriteShapeSwingTest, AnIndexOutsideTheShapeLeavesItAlone) {
    Make(false);
    // Valid indices here are 0 to 2. It is changed before the first frame is stepped.
    sway->index = 7;
    StepSeconds(0.4);
    EXPECT_EQ(shape->spline.GetPosition(2), Vec2(0, -2));
}

}  // namespace
