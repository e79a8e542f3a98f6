// Moving platforms: a kinematic body driven along its waypoints, stopping, looping, restarting
// and carrying what rides on it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/FollowPoints.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec2;
using Vintrel::FollowPoints;

namespace {

class FollowPointsTest : public EngineTest {
protected:
    // Builds the waypoints as children P0, P1 and so on under a root object "Path", then a
    // platform that refers to them by scene path, such as "/Path/P1". The platform starts on the
    // first point, so the list must hold at least one entry.
    void Make(const std::vector<Vec2>& points, bool looping, float speed = 2) {
        Engine::Scene& scene = NewScene();
        Json waypoints = Json::array(), refs = Json::array();
        for (size_t k = 0; k < points.size(); ++k) {
            std::string name = "P" + std::to_string(k);
            waypoints.push_back({{"name", name}, {"position", {points[k].x, points[k].y, 0}}});
            refs.push_back("/Path/" + name);
        }
        // Built ahead of the platform so that the paths listed in pointsToFollow already name
        // existing objects.
        Engine::SceneLoader::BuildEntry({{"name", "Path"}, {"children", waypoints}}, scene, nullptr);
        Json entry{{"name", "Platform"},
                   {"position", {points[0].x, points[0].y, 0}},
                   {"components", Json::array({Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
                                               Json{{"type", "BoxCollider2D"}, {"size", {2, 0.3}}, {"friction", 1}},
                                               Json{{"type", "FollowPoints"},
                                                    {"pointsToFollow", refs},
                                                    {"moveSpeed", speed},
                                                    {"isLooping", looping}}})}};
        platform = Engine::SceneLoader::BuildEntry(entry, scene, nullptr);
        // A failed ASSERT returns from this helper only, not from the test that called it, so a
        // test would run on with the pointers still unset.
        ASSERT_NE(platform, nullptr);
        follow = platform->GetComponent<FollowPoints>();
        body = platform->GetComponent<Engine::Rigidbody2D>();
        ASSERT_NE(follow, nullptr);
        loops = 0;
        follow->OnLoop.listeners.AddListener([this] { ++loops; });
    }
    Vec2 At() const { return platform->transform().position().xy(); }

    Engine::GameObject* platform = nullptr;
    FollowPoints* follow = nullptr;
    Engine::Rigidbody2D* body = nullptr;
    int loops = 0;
};

TEST_F(FollowPointsTest, MovesAtItsSpeedTowardsTheNextWaypoint) {
    Make({{0, 0}, {4, 0}}, false, 2);
    // Measuring from here keeps the start-up frames out of the distance checked below.
    StepSeconds(0.1);  // the first frame takes the body
    Vec2 before = At();
    StepSeconds(1.0);
    EXPECT_NEAR(At().x - before.x, 2.0f, 0.1f) << "2 units per second";
    EXPECT_NEAR(At().y, 0, 1e-4f);
    EXPECT_EQ(follow->rb.Get(), body) << "the body comes from its own object";
}

TEST_F(FollowPointsTest, ANonLoopingPlatformStopsAtItsLastWaypointAndStaysThere) {
    // The path is 2 + 2 = 4 units long, about one second at speed 4, so three seconds leave ample
    // time to arrive and stop.
    Make({{0, 0}, {2, 0}, {2, 2}}, false, 4);
    StepSeconds(3);
    EXPECT_EQ(follow->currentPointIndex, 3) << "past the last waypoint";
    Vec2 stopped = At();
    EXPECT_NEAR(stopped.x, 2, 0.2f);
    EXPECT_NEAR(stopped.y, 2, 0.2f);
    StepSeconds(1);
    // Compared exactly, since a stopped platform must not even creep.
    EXPECT_EQ(At(), stopped);
    EXPECT_EQ(loops, 0);
    // Started again it goes back along the path from the first waypoint.
    follow->ChangeMoveState(true);
    EXPECT_EQ(follow->currentPointIndex, 0);
    // From (2, 2) straight towards (0, 0), a quarter second at speed 4 covers about 1 unit, which
    // lowers y by about 0.7. The check asks for 0.5.
    StepSeconds(0.25);
    EXPECT_LT(At().y, stopped.y - 0.5f) << "heading back down to the first waypoint";
}

TEST_F(FollowPointsTest, StoppingHoldsThePlatformAndRestartsThePath) {
    Make({{0, 0}, {3, 0}}, true, 3);
    StepSeconds(0.5);
    follow->ChangeMoveState(false);
    Vec2 held = At();
    StepSeconds(0.5);
    // At 3 units per second, 0.07 is about 0.023 s of travel, far less than the 1.5 units a
    // platform still moving would cover.
    EXPECT_NEAR(At().x, held.x, 0.07f) << "at most the step already asked for";
    EXPECT_EQ(follow->currentPointIndex, 0);
}

TEST_F(FollowPointsTest, ALoopingPlatformStartsAgainAndReportsEachLoop) {
    Make({{0, 0}, {1, 0}}, true, 4);
    StepSeconds(1.6);  // 1 unit out and back is 0.5 s a round
    // In 1.6 s there is time for about three rounds. The bounds allow one more or one fewer for
    // time lost at the turns.
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 4);
    EXPECT_LT(follow->currentPointIndex, 2);
    EXPECT_GE(At().x, -0.2f);
    EXPECT_LE(At().x, 1.2f);
}

TEST_F(FollowPointsTest, ABoxRestingOnThePlatformRidesAlong) {
    Make({{0, 0}, {3, 0}}, false, 1.5f);
    Engine::GameObject* box = Engine::Scenes().GetActiveScene()->CreateObject("Box");
    // Half the box's height (0.25) plus half the platform's (0.15) gives 0.4, so the box starts
    // just touching the platform's top.
    box->transform().SetPosition(Engine::Vec3(0, 0.4f, 0));
    box->AddComponent<Engine::Rigidbody2D>();
    box->AddComponent<Engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
    StepSeconds(0.3);  // lands
    // Taken after landing, because the platform is already under way by then. In the next second
    // it covers 1.5 units, and the check leaves 0.5 for slipping. After 1.3 s in all it has gone
    // about 1.95 of its 3 units, so it has not reached the end.
    float start = box->transform().position().x;
    StepSeconds(1.0);
    EXPECT_GT(box->transform().position().x - start, 1.0f) << "friction carries it";
    EXPECT_NEAR(box->transform().position().y, At().y + 0.4f, 0.06f) << "still on top";
}

}  // namespace
