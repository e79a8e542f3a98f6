// A spline strung on objects, and an object following another sideways.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "support/EngineFixture.h"
#include "world/PointsToSpline.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;

namespace {

class PointsToSplineTest : public EngineTest {};

// The rope has three spline points but lists only two objects, so points 0 and 1 are paired with A
// and B by index, and point 2 has to come through untouched.
TEST_F(PointsToSplineTest, EachPhysicsStepPutsTheSplinePointsOnTheObjects) {
    // The points start at (0, 0), (1, 0) and (2, 0), none of them where A or B stands, so the
    // checks on points 0 and 1 can't pass unless something moved them.
    Json pts = Json::array({Json{{"position", {0, 0}}}, Json{{"position", {1, 0}}}, Json{{"position", {2, 0}}}});
    // The component refers to its objects by path, and both are children of the very entry being
    // built. The references therefore have to lead to objects that the same BuildEntry call
    // creates.
    Json entry{
        {"name", "Rope"},
        {"components",
         Json::array({Json{{"type", "SpriteShapeRenderer"}, {"spline", {{"isOpenEnded", true}, {"points", pts}}}},
                      Json{{"type", "PointsToSpline"},
                           {"points", Json::array({"/Rope/A", "/Rope/B"})},
                           {"spriteShapeController", "/Rope"}}})},
        {"children",
         Json::array({Json{{"name", "A"}, {"position", {-1, 2, 0}}}, Json{{"name", "B"}, {"position", {3, -1, 0}}}})}};
    Engine::GameObject* rope = Engine::SceneLoader::BuildEntry(entry, NewScene(), nullptr);
    ASSERT_NE(rope, nullptr);
    StepSeconds(0.05);
    auto* shape = rope->GetComponent<Engine::SpriteShapeRenderer>();
    EXPECT_EQ(shape->spline.GetPosition(0), Vec2(-1, 2));
    EXPECT_EQ(shape->spline.GetPosition(1), Vec2(3, -1));
    EXPECT_EQ(shape->spline.GetPosition(2), Vec2(2, 0)) << "a point without an object stays";
    // Moving B after the first check shows that the spline keeps tracking its objects rather than
    // reading them once at the start.
    rope->transform().Find("B")->SetLocalPosition({0.5f, 0.5f, 0});
    StepSeconds(0.05);
    EXPECT_EQ(shape->spline.GetPosition(1), Vec2(0.5f, 0.5f));
}

// Leader and shadow differ in all three coordinates, so a copied y or z would show: from (2, 9, 0)
// only the 2 may reach the shadow, which keeps its own -3 and 1.
TEST_F(PointsToSplineTest, FollowObjectTakesOnlyTheOthersX) {
    Engine::Scene& scene = NewScene();
    Engine::GameObject* leader =
        Engine::SceneLoader::BuildEntry({{"name", "Leader"}, {"position", {2, 9, 0}}}, scene, nullptr);
    Engine::GameObject* shadow = Engine::SceneLoader::BuildEntry(
        {{"name", "Shadow"},
         {"position", {0, -3, 1}},
         {"components", Json::array({Json{{"type", "FollowObject"}, {"objectToFollow", "/Leader"}}})}},
        scene, nullptr);
    StepSeconds(0.05);
    EXPECT_EQ(shadow->transform().position(), Engine::Vec3(2, -3, 1));
    // The leader's y changes along with its x, and the sign of x flips, so the second check covers
    // both the renewed copy and the ignored height.
    leader->transform().SetPosition(Engine::Vec3(-1.5f, 0, 0));
    StepSeconds(0.05);
    EXPECT_EQ(shadow->transform().position(), Engine::Vec3(-1.5f, -3, 1));
}

}  // namespace
