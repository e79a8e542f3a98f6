// Ornaments kept on a spline point: placement, turning along the shape, offsets, and staying on
// the same point when points are added or removed before it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "support/EngineFixture.h"
#include "world/NodeAttach.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;
using Vintrel::NodeAttach;

namespace {

class NodeAttachTest : public EngineTest {
protected:
    // Builds the shape first, since the ornament refers to it by the path "/Shape". The ornament
    // starts at (-7, -7), away from all the spline points, so a test can tell whether it has been
    // placed.
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        // Four points, so the last index is 3. Only point 1 is given tangents here, and it is the
        // one used by the tests that turn the ornament.
        Json pts = Json::array(
            {Json{{"position", {0, 0}}},
             Json{{"position", {1, 1}}, {"mode", 1}, {"leftTangent", {-0.5, 0}}, {"rightTangent", {0.5, 0}}},
             Json{{"position", {2, 0}}}, Json{{"position", {3, -1}}}});
        // The position (10, 5) and the unequal scale (2, 1) make a missing offset or a scale on
        // the wrong axis visible: point 2 at (2, 0) lands on (14, 5).
        Json shapeEntry{{"name", "Shape"},
                        {"position", {10, 5, 0}},
                        {"scale", {2, 1}},
                        {"components", Json::array({Json{{"type", "SpriteShapeRenderer"},
                                                         {"spline", {{"isOpenEnded", true}, {"points", pts}}}}})}};
        shapeObject = Engine::SceneLoader::BuildEntry(shapeEntry, scene, nullptr);
        shape = shapeObject->GetComponent<Engine::SpriteShapeRenderer>();
        Json follower{{"name", "Ornament"},
                      {"position", {-7, -7, 0}},
                      {"components",
                       Json::array({Json{{"type", "NodeAttach"}, {"spriteShapeController", "/Shape"}, {"index", 2}}})}};
        ornament = Engine::SceneLoader::BuildEntry(follower, scene, nullptr);
        attach = ornament->GetComponent<NodeAttach>();
        ASSERT_NE(attach, nullptr);
    }
    Vec2 At() const { return ornament->transform().position().xy(); }

    Engine::GameObject* shapeObject = nullptr;
    Engine::SpriteShapeRenderer* shape = nullptr;
    Engine::GameObject* ornament = nullptr;
    NodeAttach* attach = nullptr;
};

TEST_F(NodeAttachTest, NothingMovesOnTheFirstFrameThenTheObjectSitsOnItsScaledPoint) {
    // Called by hand, without running frames, so that the effect of each call can be checked
    // separately.
    attach->Follow();
    EXPECT_EQ(At(), Vec2(-7, -7)) << "the very first frame only counts the points";
    attach->Follow();
    EXPECT_EQ(At(), Vec2(10 + 2 * 2, 5)) << "point (2, 0) scaled by (2, 1) from the shape's position";
}

TEST_F(NodeAttachTest, FollowsThePointAsItMovesWhileTheGameRuns) {
    // Two frames are needed before the ornament is in place: the first counts the points and the
    // second places it.
    StepFrames(2);
    shape->spline.SetPosition(2, {2, 3});
    StepFrames(1);
    // The point (2, 3) gives 10 + 2 * 2 = 14 and 5 + 3 = 8.
    EXPECT_EQ(At(), Vec2(14, 8));
    attach->runtimeUpdate = false;
    // If it were still followed, this would take the ornament to (10, 5).
    shape->spline.SetPosition(2, {0, 0});
    StepFrames(2);
    EXPECT_EQ(At(), Vec2(14, 8)) << "without runtimeUpdate it stays put";
}

TEST_F(NodeAttachTest, StaysOnTheSamePointWhenPointsAreInsertedOrRemovedBeforeIt) {
    StepFrames(2);
    // Inserting at 1 shifts the ornament's point from 2 to 3. The index must follow, while the
    // position stays the same.
    shape->spline.InsertPointAt(1, {0.5f, 0.5f});
    StepFrames(1);
    EXPECT_EQ(attach->index, 3);
    EXPECT_EQ(At(), Vec2(14, 5));
    // Removing point 0 shifts the points after it down by one, so the index returns to 2.
    shape->spline.RemovePointAt(0);
    StepFrames(1);
    EXPECT_EQ(attach->index, 2);
    EXPECT_EQ(At(), Vec2(14, 5));
    // A point added after it changes nothing.
    shape->spline.InsertPointAt(shape->spline.GetPointCount(), {5, 5});
    StepFrames(1);
    EXPECT_EQ(attach->index, 2);
    EXPECT_EQ(At(), Vec2(14, 5));
}

TEST_F(NodeAttachTest, AnIndexBeyondTheEndIsClampedToTheLastPoint) {
    attach->index = 40;
    StepFrames(2);
    // The clamped value is written back to the field, not just used for the placement. Point 3 at
    // (3, -1) lands on (10 + 6, 5 - 1).
    EXPECT_EQ(attach->index, 3);
    EXPECT_EQ(At(), Vec2(16, 4));
}

TEST_F(NodeAttachTest, TurnsAlongTheShapeAtACurvedPointAndOffsetsAlongItsOwnUp) {
    attach->index = 1;
    attach->useNormals = true;
    attach->yOffset = 0.5f;
    attach->localOffset = true;
    StepFrames(2);
    // Left tangent minus right tangent points to -x: no turn from the world's left.
    EXPECT_NEAR(ornament->transform().rotation(), 0, 1e-4f);
    EXPECT_NEAR(At().x, 12, 1e-4f);
    // Point 1 at (1, 1) lands on (12, 6), and the offset of 0.5 along the object's unturned up
    // raises it to 6.5.
    EXPECT_NEAR(At().y, 6.5f, 1e-4f);
    shape->spline.SetLeftTangent(1, {0, -0.5f});
    shape->spline.SetRightTangent(1, {0, 0.5f});
    StepFrames(1);
    EXPECT_NEAR(ornament->transform().rotation(), 90, 1e-3f) << "(-1, 0) to (0, -1) turns a quarter anticlockwise";
    // The offset stays 0.5 in world units: the shape's x scale of 2 does not stretch it, although
    // it now points along x.
    EXPECT_NEAR(At().x, 12 - 0.5f, 1e-4f) << "up is now -x";
    EXPECT_NEAR(At().y, 6, 1e-4f);
}

TEST_F(NodeAttachTest, ALinearPointDoesNotTurnTheObject) {
    // An angle other than zero shows that the rotation is left alone, rather than reset.
    ornament->transform().SetRotation(30);
    attach->useNormals = true;
    attach->yOffset = 1;
    StepFrames(2);
    EXPECT_NEAR(ornament->transform().rotation(), 30, 1e-4f);
    // The object is tilted by 30 degrees, yet the offset of 1 goes straight up from (14, 5).
    EXPECT_EQ(At(), Vec2(14, 6)) << "world up without localOffset";
}

// The cases build on one another: each change stays in force for those after it, so they cannot be
// reordered or run separately without new expected values. The shape moves to x = 11 and its x
// scale becomes 3, giving 11 + 2 * 3 = 17; the offset and the raised point then add 1 each to y.
// The last case takes point 3 at its new place (4, 4).
TEST_F(NodeAttachTest, ASettledObjectIsPlacedAgainWhenAnythingItFollowsChanges) {
    StepFrames(2);
    ASSERT_EQ(At(), Vec2(14, 5));
    Engine::GameObject* holder = Engine::Scenes().GetActiveScene()->CreateObject("Holder");
    holder->transform().SetPosition({100, 0, 0});
    struct Case {
        const char* what;
        // A std::function rather than a plain pointer, because the lambdas capture the fixture and
        // the local holder.
        std::function<void()> change;
        Vec2 at;
    };
    const Case cases[] = {
        {"nothing", [] {}, {14, 5}},
        {"the shape moves", [&] { shapeObject->transform().SetPosition({11, 5, 0}); }, {15, 5}},
        {"the shape is scaled", [&] { shapeObject->transform().SetLocalScale({3, 1, 1}); }, {17, 5}},
        {"other code moves the object", [&] { ornament->transform().SetPosition({0, 0, 0}); }, {17, 5}},
        {"the offset changes", [&] { attach->yOffset = 1; }, {17, 6}},
        {"its point moves", [&] { shape->spline.SetPosition(2, {2, 1}); }, {17, 7}},
        {"another point moves", [&] { shape->spline.SetPosition(3, {4, 4}); }, {17, 7}},
        {"it is hung under another object", [&] { ornament->transform().SetParent(&holder->transform(), true); },
         {17, 7}},
        {"that object moves", [&] { holder->transform().SetPosition({50, 3, 0}); }, {17, 7}},
        {"another index is asked for", [&] { attach->index = 3; }, {11 + 4 * 3, 4 + 5 + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // One frame has to be enough, since the component has already counted its points and
        // settled.
        StepFrames(1);
        EXPECT_EQ(At(), c.at);
    }
}

TEST_F(NodeAttachTest, ASettledObjectTurnsAgainWhenItsPointTurnsOrNormalsAreSwitchedOn) {
    attach->index = 1;
    StepFrames(2);
    EXPECT_NEAR(ornament->transform().rotation(), 0, 1e-4f);
    // Turning the tangents upright while normals are off must have no effect yet. It takes effect
    // once useNormals is set, without the spline changing again.
    shape->spline.SetLeftTangent(1, {0, -0.5f});
    shape->spline.SetRightTangent(1, {0, 0.5f});
    StepFrames(1);
    EXPECT_NEAR(ornament->transform().rotation(), 0, 1e-4f) << "normals are off";
    attach->useNormals = true;
    StepFrames(1);
    EXPECT_NEAR(ornament->transform().rotation(), 90, 1e-3f);
    ornament->transform().SetRotation(10);  // turned by other code: turned back
    StepFrames(1);
    EXPECT_NEAR(ornament->transform().rotation(), 90, 1e-3f);
    shape->spline.SetTangentMode(1, Engine::TangentMode::Linear);
    // Set to 10 again so that the check can tell an object left alone from one still held at 90.
    ornament->transform().SetRotation(10);
    StepFrames(1);
    EXPECT_NEAR(ornament->transform().rotation(), 10, 1e-4f) << "a linear point does not turn it";
}

}  // namespace
