// The flight reading the computer and the perfect bot rely on: what it says matches what the
// physics world then does with a free shuttle.
#include <gtest/gtest.h>

#include "badminton/ShuttleFlight.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

namespace {

using Vintrel::FlightReading;
using Vintrel::ShuttleFlight;
using Vintrel::ShuttleState;

// Needs nothing beyond the engine fixture: the readings are plain calculations, and only the first
// test compares them with a real body.
class ShuttleFlightTest : public TestSupport::EngineTest {};

TEST_F(ShuttleFlightTest, TheReadingMatchesTheFlightThatFollows) {
    // All flights start near y = -1. The first two rise and then fall to a lower height, the third
    // drops from rest, and the last has its height above the start, so it passes 0 once on the way
    // up and must be read on the way down.
    struct Case {
        Engine::Vec2 velocity;
        float height;
    } cases[] = {{{7, 9.5f}, -4.9f}, {{-8.4f, 10.4f}, -3}, {{0, 0}, -6}, {{3, 6}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Each case gets a fresh engine, so the shuttle of the case before is not in the way.
        SetUp();
        Engine::Scene& scene = NewScene();
        Engine::GameObject* shuttle = TestSupport::DynamicCircle(scene, "Shuttle", {-3, -1}, 0.15f);
        auto* body = shuttle->GetComponent<Engine::Rigidbody2D>();
        body->SetGravityScale(0.55f);
        body->SetLinearDrag(0.45f);
        StepFrames(1);
        // The velocity is set after the first frame, so the reading and the flight start from the
        // same state.
        body->SetVelocity(c.velocity);
        Engine::Vec2 gravity = Engine::PhysicsWorld::Get().Gravity();
        float step = Engine::Time().PhysicsStep();
        FlightReading reading = ShuttleFlight::Descending(ShuttleState::Of(*body), c.height, gravity, step);
        ASSERT_TRUE(reading.found);
        ShuttleState start = ShuttleState::Of(*body);
        // Flies it: step by step until it comes down through the height.
        double flown = 0;
        Engine::Vec2 before = body->position();
        bool checkedHalf = false;
        // The limit keeps the loop from running forever if the shuttle never comes down through
        // the height.
        while (flown < ShuttleFlight::MaxSeconds) {
            before = body->position();
            // One frame is exactly as long as one physics step, so flown counts the simulated time
            // without a remainder.
            StepFrames(1, step);
            flown += step;
            // Halfway through, the prediction is checked once against the body. It is asked for
            // the time really flown, not for exactly half, so that both sides describe the same
            // moment.
            if (!checkedHalf && flown >= reading.seconds * 0.5f - 1e-4) {
                checkedHalf = true;
                ShuttleState half = ShuttleFlight::After(start, static_cast<float>(flown), gravity, step);
                EXPECT_NEAR(body->position().x, half.position.x, 0.05f);
                EXPECT_NEAR(body->position().y, half.position.y, 0.05f);
            }
            if (body->velocity().y < 0 && before.y >= c.height && body->position().y < c.height) break;
        }
        // The loop notices the crossing only at the end of a step, whereas the reading lies on the
        // height itself. The times may therefore differ by up to one step.
        EXPECT_NEAR(flown, reading.seconds, step + 1e-3);
        EXPECT_NEAR(body->position().x, reading.point.x, 0.15f);
        EXPECT_NEAR(reading.point.y, c.height, 1e-4f);
    }
}

TEST_F(ShuttleFlightTest, AFlightThatNeverComesDownToTheHeightHasNoReading) {
    // The values are position, velocity, gravity scale and drag. Rising at 1 against 0.55 * 9.81,
    // the shuttle gains less than 0.1, far below the height of 5.
    ShuttleState s{{0, 0}, {4, 1}, 0.55f, 0.45f};
    EXPECT_FALSE(ShuttleFlight::Descending(s, 5, {0, -9.81f}, 0.02f).found) << "it never rises that high";
    ShuttleState rising{{0, 0}, {0, 5}, 0, 0};
    EXPECT_FALSE(ShuttleFlight::Descending(rising, -1, {0, -9.81f}, 0.02f).found) << "no gravity, never down";
    // The same shuttle would fall past -1 with a normal step, so the step of 0 alone must be the
    // reason for the missing reading. It has to be refused, as time would never advance.
    EXPECT_FALSE(ShuttleFlight::Descending(s, -1, {0, -9.81f}, 0).found) << "no step, no reading";
}

}  // namespace
