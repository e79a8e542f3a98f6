// The shuttle in a small court built in code: parking, serving, the trail, and landing on the
// ground after touching the net.
#include <gtest/gtest.h>

#include "badminton/BallManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"
#include "support/PhysicsObjects.h"

using Vintrel::BallManager;

namespace {

// One shuttle hangs above a floor, and each test moves it with GoToPosition and lets it go with
// StartServe. Landings are collected from the OnGroundTouch signal, other touches from the trace
// records.
class BallManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        // The box is 1 high and centred at -0.5, so the floor's surface is at y = 0 and reaches
        // from x = -10 to 10. The tag makes a touch count as a landing, while the name Floor is
        // what a touch record would carry.
        TestSupport::StaticBox(*scene, "Floor", {0, -0.5f}, {20, 1})->tag = "Ground";
        Engine::GameObject* go = scene->CreateObject("Shuttle");
        go->transform().SetLocalPosition({0, 3, 0});
        body = go->AddComponent<Engine::Rigidbody2D>();
        body->SetMass(0.1f);
        go->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.15f);
        trail = go->AddComponent<Engine::TrailRenderer>();
        // The trail starts switched off, so a test that later finds it on knows that the shuttle's
        // own code did it.
        trail->emitting = false;
        ball = go->AddComponent<BallManager>();
        ball->rb = body;
        ball->trailRenderer = trail;
        // Every landing adds its x to the list, so the length of the list tells how often the
        // shuttle landed.
        landing = ball->OnGroundTouch.Subscribe([this](Engine::Transform* t) {
            landings.push_back(t->position().x);
            landedTransform = t;
        });
    }
    int Touches(const std::string& object) const {
        int n = 0;
        // The empty default lets records without a type or object field be passed over instead of
        // raising an error.
        for (const auto& r : Engine::Trace::Records())
            if (r.value("type", "") == "ball_touch" && r.value("object", "") == object) ++n;
        return n;
    }

    Engine::Scene* scene = nullptr;
    Engine::Rigidbody2D* body = nullptr;
    Engine::TrailRenderer* trail = nullptr;
    BallManager* ball = nullptr;
    Engine::Connection landing;
    std::vector<float> landings;
    Engine::Transform* landedTransform = nullptr;
};

TEST_F(BallManagerTest, AShuttleParkedInMidAirStaysThereUntilTheServeThenFallsFromRest) {
    ball->GoToPosition({2, 4, 0});
    StepSeconds(1.5);
    // The comparison is exact on purpose: a parked shuttle may not drift at all, not even by a
    // single step of gravity.
    EXPECT_EQ(ball->transform().position(), (Engine::Vec3{2, 4, 0}));
    EXPECT_TRUE(ball->IsParked());
    EXPECT_FALSE(trail->emitting);

    ball->StartServe();
    StepFrames(3);
    EXPECT_FALSE(ball->IsParked());
    EXPECT_NEAR(body->velocity().x, 0, 1e-4) << "no initial velocity: it only falls";
    EXPECT_LT(body->velocity().y, 0);
    EXPECT_LT(ball->transform().position().y, 4);
    EXPECT_NEAR(ball->transform().position().x, 2, 1e-4);
}

TEST_F(BallManagerTest, TheTrailClearsAtTheServeAndComesOnOneSecondLater) {
    ball->GoToPosition({0, 60, 0});  // a long fall, no landing during the test
    ball->StartServe();
    StepFrames(1);
    // A negative time is how the old trail is made to vanish. The last check of this test wants
    // 0.5 again, as a trail switched on with a negative time would show nothing.
    EXPECT_LT(trail->time, 0) << "an old trail vanishes at once";
    EXPECT_FALSE(trail->emitting);
    StepSeconds(0.9);
    EXPECT_FALSE(trail->emitting);
    // The two waits close in on the one second: after about 0.9 the trail is still off, after
    // about 1.1 it must be on.
    StepSeconds(0.2);
    EXPECT_TRUE(trail->emitting);
    EXPECT_FLOAT_EQ(trail->time, 0.5f);
}

TEST_F(BallManagerTest, TouchingTheNetThenTheGroundPlaysOneHitThenLandsOnceAndStaysFrozen) {
    // A net post to the right: the shuttle glances off its top edge, then drops to the floor.
    TestSupport::StaticBox(*scene, "Net", {0.3f, 1}, {0.2f, 2})->tag = "Net";
    // The net covers x from 0.2 to 0.4 and ends at y = 2. With a radius of 0.15 the shuttle
    // reaches x = 0.27, so it overlaps the net by 0.07 while its centre is to the left, and it
    // slides off to that side.
    ball->GoToPosition({0.12f, 3, 0});
    ball->StartServe();
    StepSeconds(4);
    EXPECT_EQ(Touches("Net"), 1);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landedTransform, &ball->transform()) << "the shuttle reports its own transform";
    EXPECT_TRUE(ball->IsParked()) << "frozen where it landed";
    EXPECT_FALSE(trail->emitting);
    // The position is taken after the landing and compared a second later, which shows that
    // nothing pushes the frozen shuttle any more.
    Engine::Vec3 where = ball->transform().position();
    StepSeconds(1);
    EXPECT_EQ(ball->transform().position(), where);
    EXPECT_EQ(Touches("Floor"), 0) << "the ground scores, it does not play the hit sound";
}

TEST_F(BallManagerTest, AServeAfterALandingFallsAgainAndLandsAgain) {
    ball->GoToPosition({-3, 2, 0});
    ball->StartServe();
    StepSeconds(2);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_NEAR(landings[0], -3, 0.05f);
    // The shuttle is still frozen from its first landing here. GoToPosition and StartServe must
    // set it free and make it ready to report a landing again, or the list would stay at one
    // entry.
    ball->GoToPosition({3, 2, 0});
    ball->StartServe();
    StepSeconds(2);
    ASSERT_EQ(landings.size(), 2u);
    EXPECT_NEAR(landings[1], 3, 0.05f);
}

}  // namespace
