/*
 * Moves an object at a known speed and checks which points its trail keeps, so the expected counts
 * and positions follow from distance and time. SetUp builds one object carrying both the mover and
 * the trail, with points living 0.5 seconds and spaced at least 0.1 units apart. Tests then change
 * speed or trail settings between steps, and the changes are picked up as frames run. Index 0 is
 * the oldest point, and the object itself is the head.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

/// Moves its object along x at a fixed speed every frame.
class Mover final : public Component {
public:
    float speed = 1;
    void Update() override {
        // Scaled by DeltaTime, so a time scale of 0 stops the object as well.
        Vec3 p = transform().position();
        transform().SetPosition(Vec3{p.x + speed * Time().DeltaTime(), p.y, p.z});
    }
};

class TrailTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = NewScene().CreateObject("Comet");
        mover = go->AddComponent<Mover>();
        trail = go->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    Mover* mover = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, DropsAPointEachMinVertexDistance) {
    mover->speed = 1;
    StepSeconds(0.4);  // 0.4 units travelled
    // Points at 0, 0.1, 0.2, 0.3 and 0.4 make five; the last is missed if the summed frame steps
    // fall just short. None has expired yet, as 0.4 seconds is under the lifetime.
    EXPECT_GE(trail->positionCount(), 4);
    EXPECT_LE(trail->positionCount(), 5);
    for (int i = 1; i < trail->positionCount(); ++i)
        EXPECT_GE(trail->GetPosition(i).x - trail->GetPosition(i - 1).x, 0.1f - 1e-4f);
}

TEST_F(TrailTest, PointsExpireAfterTheirLifetime) {
    mover->speed = 2;
    StepSeconds(1.0);
    // Only the last half second of travel (one unit) is left.
    float head = trail->transform().position().x;
    ASSERT_GT(trail->positionCount(), 0);
    // At speed 2 a lifetime covers 1 unit, so with the head at x = 2 the oldest point must lie
    // beyond 0.9. The extra 0.1 allows for whole frames.
    EXPECT_GT(trail->GetPosition(0).x, head - 1.0f - 0.1f);
    mover->speed = 0;
    StepSeconds(0.6);
    EXPECT_LE(trail->positionCount(), 1);  // the resting point itself ages out too, once passed
}

TEST_F(TrailTest, NegativeLifetimeClearsAtOnce) {
    mover->speed = 3;
    StepSeconds(0.3);
    ASSERT_GT(trail->positionCount(), 3);
    trail->time = -1;
    // The new lifetime takes effect when a frame runs, not on assignment.
    StepFrames(1);
    EXPECT_EQ(trail->positionCount(), 0);
    StepSeconds(0.3);  // and keeps nothing while moving
    EXPECT_EQ(trail->positionCount(), 0);
    trail->time = 0.5f;
    StepSeconds(0.2);
    EXPECT_GT(trail->positionCount(), 0);
}

TEST_F(TrailTest, ClearAndEmittingStopNewPoints) {
    mover->speed = 3;
    StepSeconds(0.2);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    // The object still travels 0.6 units here, enough for several points if emitting were ignored.
    StepSeconds(0.2);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, TimeIsGameTime) {
    mover->speed = 2;
    StepSeconds(0.3);
    int before = trail->positionCount();
    Time().SetTimeScale(0);  // paused: nothing moves and nothing ages
    // Four lifetimes of stepping: ageing by unscaled time would empty the trail.
    StepSeconds(2.0);
    EXPECT_EQ(trail->positionCount(), before);
}

TEST_F(TrailTest, ItsRoomIsMadeAtTheLoadAndASwingNeverGrowsIt) {
    // Read from a file as a level builds it, on an object that is off until play needs it.
    Json entry{{"name", "Swing"},
               {"active", false},
               {"components", Json::array({Json{{"type", "TrailRenderer"}, {"time", 0.25}, {"minVertexDistance", 0.0}}})}};
    GameObject* go = SceneLoader::BuildEntry(entry, *Scenes().GetActiveScene(), nullptr);
    ASSERT_NE(go, nullptr);
    auto* swing = go->GetComponent<TrailRenderer>();
    // Taken while the object is still inactive, so the room must come from loading and not from
    // the first frame.
    const size_t room = swing->ReservedPoints();
    EXPECT_GE(room, static_cast<size_t>(0.25 * TrailRenderer::ReservedFramesPerSecond));
    go->AddComponent<Mover>()->speed = 3;
    go->SetActive(true);
    StepSeconds(1.0);  // a point a frame, each living a quarter second
    EXPECT_GT(swing->positionCount(), 10);
    EXPECT_EQ(swing->ReservedPoints(), room);
}

TEST_F(TrailTest, BoundsEncloseThePointsAndTheHead) {
    mover->speed = 2;
    StepSeconds(0.3);
    ASSERT_GT(trail->positionCount(), 2);
    std::vector<Vec2> points;
    for (int i = 0; i < trail->positionCount(); ++i) points.push_back(trail->GetPosition(i));
    // The object may have moved less than 0.1 units since the last point, so its position is not
    // necessarily among them.
    points.push_back(trail->transform().position().xy());
    Bounds want = Bounds::Enclosing(points), got = trail->bounds();
    EXPECT_EQ(got.center, want.center);
    EXPECT_EQ(got.size, want.size);
    trail->Clear();
    Bounds head = trail->bounds();
    EXPECT_EQ(head.center, trail->transform().position().xy());
    EXPECT_EQ(head.size, (Vec2{0, 0}));
}

}  // namespace
