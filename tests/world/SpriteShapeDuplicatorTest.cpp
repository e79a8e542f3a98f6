// The designer's shape copier: the target takes every point's position, tangent mode and
// tangents; without a target it says so and nothing changes.
#include <gtest/gtest.h>

#include "core/Logger.h"
#include "engine/core/GameObject.h"
#include "engine/events/SceneEvent.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "support/EngineFixture.h"
#include "world/SpriteShapeDuplicator.h"

using Engine::TangentMode;
using Engine::Vec2;
using Vintrel::SpriteShapeDuplicator;

namespace {

// The source shape and the duplicator sit on the same object, while the target is on another.
// `targetShape` is left unset here, so each test decides whether there is a target.
class SpriteShapeDuplicatorTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        logger = scene.CreateObject("Logger")->AddComponent<Vintrel::Logger>();
        // No frame is stepped in these tests, so the logger is set up by hand.
        logger->Init();
        Engine::GameObject* go = scene.CreateObject("Outline");
        source = go->AddComponent<Engine::SpriteShapeRenderer>();
        duplicator = go->AddComponent<SpriteShapeDuplicator>();
        target = scene.CreateObject("Copy")->AddComponent<Engine::SpriteShapeRenderer>();
        struct P {
            Vec2 at, left, right;
            TangentMode mode;
        };
        // One point for each of three tangent modes. The broken point's tangents are not mirror
        // images, so a copy that derived one side from the other would be caught.
        const P points[] = {{{-1, 0}, {0, 0}, {0, 0}, TangentMode::Linear},
                            {{0, 1.5f}, {-0.4f, -0.1f}, {0.4f, 0.1f}, TangentMode::Continuous},
                            {{1, 0.2f}, {-0.2f, 0.5f}, {0.3f, -0.6f}, TangentMode::Broken}};
        for (const P& p : points) {
            // The current count is the index just past the end, so the points are appended in
            // order as 0, 1 and 2.
            int i = source->spline.GetPointCount();
            source->spline.InsertPointAt(i, p.at);
            source->spline.SetTangentMode(i, p.mode);
            source->spline.SetLeftTangent(i, p.left);
            source->spline.SetRightTangent(i, p.right);
        }
        // Five points at x = 0, 3, 6, 9 and 12, none of them at a source position. A copy that
        // only overwrote the first three would leave 5, and one that appended would give 8.
        for (int i = 0; i < 5; ++i) target->spline.InsertPointAt(i, {static_cast<float>(i) * 3, -4});
    }
    Vintrel::Logger* logger = nullptr;
    Engine::SpriteShapeRenderer* source = nullptr;
    Engine::SpriteShapeRenderer* target = nullptr;
    SpriteShapeDuplicator* duplicator = nullptr;
};

TEST_F(SpriteShapeDuplicatorTest, TheTargetTakesEveryPointWithItsTangentModeAndBothTangents) {
    duplicator->targetShape = target;
    duplicator->Duplicate();
    const Engine::Spline& from = source->spline;
    const Engine::Spline& to = target->spline;
    ASSERT_EQ(to.GetPointCount(), 3) << "the target's own points are replaced, not added to";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(to.GetPosition(i), from.GetPosition(i));
        EXPECT_EQ(to.GetTangentMode(i), from.GetTangentMode(i));
        EXPECT_EQ(to.GetLeftTangent(i), from.GetLeftTangent(i));
        EXPECT_EQ(to.GetRightTangent(i), from.GetRightTangent(i));
    }
    EXPECT_EQ(from.GetPointCount(), 3) << "the source keeps its points";
    EXPECT_EQ(logger->LogText().find("No target to found"), std::string::npos);
}

TEST_F(SpriteShapeDuplicatorTest, WithoutATargetItLogsAndChangesNothing) {
    // A full copy by value, so it keeps the old points whatever happens to the target.
    Engine::Spline before = target->spline;
    duplicator->Duplicate();
    EXPECT_EQ(logger->LogText(), "\nNo target to found");
    EXPECT_EQ(target->spline, before);
}

TEST_F(SpriteShapeDuplicatorTest, ASceneEventCanRunIt) {
    duplicator->targetShape = target;
    Engine::SceneEvent e;
    // The method is named by text as component and method, with no argument.
    e.calls.push_back({&duplicator->gameObject(), "SpriteShapeDuplicator.Duplicate", nullptr});
    e.Invoke();
    // The target started with five points, so a count of three shows that the call ran.
    EXPECT_EQ(target->spline.GetPointCount(), 3);
}

}  // namespace
