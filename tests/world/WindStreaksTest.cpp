// The wind's streaks: as thick as the gust, streaming downwind from the area's upwind edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"
#include "world/WindStreaks.h"

using namespace TestSupport;
using Engine::Json;

namespace {

// Builds a fresh wind area before each test: an effector blowing along angle 0, with a child that
// carries the particle system and the WindStreaks under test. Tests change the effector's force,
// step frames and read the result off the child.
class WindStreaksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected numbers below come from these settings: full thickness 20 at force 4, top
        // speed 5, and an area reaching 2 units either side of its centre.
        Json entry{{"name", "Wind"},
                   {"position", {0, 5, 0}},
                   {"components", Json::array({Json{{"type", "AreaEffector2D"}, {"forceAngle", 0}}})},
                   {"children", Json::array({Json{{"name", "Streaks"},
                                                  {"components", Json::array({Json{{"type", "ParticleSystem"},
                                                                                   {"main", {{"looping", true}}},
                                                                                   {"shape", {{"shapeType", 2}}}},
                                                                              Json{{"type", "WindStreaks"},
                                                                                   {"maxRate", 20},
                                                                                   {"maxForce", 4},
                                                                                   {"maxSpeed", 5},
                                                                                   {"halfLength", 2}}})}}})}};
        wind = Engine::SceneLoader::BuildEntry(entry, NewScene(), nullptr);
        // A fatal check, because the lines after it dereference the built object.
        ASSERT_NE(wind, nullptr);
        effector = wind->GetComponent<Engine::AreaEffector2D>();
        streaks = &wind->transform().Find("Streaks")->gameObject();
        particles = streaks->GetComponent<Engine::ParticleSystem>();
    }
    Engine::GameObject* wind = nullptr;
    Engine::GameObject* streaks = nullptr;
    Engine::AreaEffector2D* effector = nullptr;
    Engine::ParticleSystem* particles = nullptr;
};

TEST_F(WindStreaksTest, AGustStreamsFromTheUpwindEdgeAsThickAsItBlows) {
    // The rate is 20 * min(1, |force| / 4), so force 2 gives 10 and -8 is capped at 20. A negative
    // force blows towards 180 degrees, which puts the upwind edge at x = 2 and the rotation at 180
    // - 90 = 90.
    struct Case {
        float force;
        float rate;
        float x;
        float rotation;
    } cases[] = {{4, 20, -2, -90}, {2, 10, -2, -90}, {-4, 20, 2, 90}, {-8, 20, 2, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        effector->forceMagnitude = c.force;
        StepFrames(2);
        EXPECT_FLOAT_EQ(particles->emission.rateOverTime, c.rate);
        EXPECT_NEAR(streaks->transform().localPosition.x, c.x, 1e-4f) << "on the upwind edge";
        EXPECT_NEAR(streaks->transform().rotation(), c.rotation, 1e-3f) << "the cone's up points downwind";
        // At force 4 the life is 4 / 5 = 0.8 s and the slowest streak starts at 4, covering 3.2
        // units; the bound is 3.12. Force 2 halves the speed and doubles the life, so the product
        // stays the same.
        EXPECT_GT(particles->main.startLifetime.min * particles->main.startSpeed.min, 3.9f * 0.8f)
            << "streaks live long enough to cross the area";
    }
    StepSeconds(0.5);
    // Without a live particle the loop below would pass without checking anything. The last case
    // left the force at -8, hence the leftward velocities.
    ASSERT_GT(particles->particleCount(), 0);
    for (const auto& p : particles->Particles()) EXPECT_LT(p.velocity.x, 0) << "blowing to the left";
}

TEST_F(WindStreaksTest, ACalmStopsTheStreaks) {
    effector->forceMagnitude = 4;
    // Lets streaks build up first, so that the final count of zero means they died out.
    StepSeconds(0.5);
    effector->forceMagnitude = 0;
    StepFrames(2);
    EXPECT_EQ(particles->emission.rateOverTime, 0);
    // At force 4 a streak lives 0.8 s, well within this wait.
    StepSeconds(2);
    EXPECT_EQ(particles->particleCount(), 0) << "the last streaks have blown through";
}


// A twin wind area whose streak object is placed by hand the way the streaks always placed
// themselves, every frame: the streaks must end every frame with the twin's bits.
TEST_F(WindStreaksTest, EveryFrameEndsAsPlacingTheStreaksAfreshWould) {
    // Same position as the wind area, but the child has no components, so only this test places
    // it.
    Json twinEntry{{"name", "Twin"},
                   {"position", {0, 5, 0}},
                   {"children", Json::array({Json{{"name", "Streaks"}}})}};
    Engine::GameObject* twin = Engine::SceneLoader::BuildEntry(twinEntry, *wind->scene(), nullptr);
    ASSERT_NE(twin, nullptr);
    Engine::Transform& twinStreaks = *twin->transform().Find("Streaks");
    auto* ws = streaks->GetComponent<Vintrel::WindStreaks>();
    // Works out the expected state from the live effector and settings, places the twin's streaks
    // by it and returns the emission values to compare.
    auto place = [&] {
        float force = effector->forceMagnitude;
        // A maxForce of zero gives a share of 0 and avoids the division.
        float share = ws->maxForce > 0 ? std::min(1.0f, std::abs(force) / ws->maxForce) : 0;
        // The floor of 0.3 keeps the speed above zero in a calm, so the life below stays finite: 5
        // * 0.3 = 1.5 gives 4 / 1.5, about 2.67 s.
        float speed = ws->maxSpeed * std::max(share, 0.3f);
        struct {
            float rate, lo, hi, life;
        } want{ws->maxRate * share, speed * 0.8f, speed, 2 * ws->halfLength / speed};
        // A calm has no downwind side, so the twin stays where it was last put.
        if (force != 0) {
            float downwind = effector->forceAngle + (force > 0 ? 0.0f : 180.0f);
            twinStreaks.SetRotation(downwind - 90);
            // With force -2.5 and angle 0, downwind is 180 and (-2, 0) turns into (2, 0), the
            // right-hand edge.
            Engine::Vec2 back = Engine::Rotate({-ws->halfLength, 0}, downwind);
            twinStreaks.SetLocalPosition({back.x, back.y, twinStreaks.localPosition.z});
        }
        return want;
    };
    // Compares representations, not values: 0.0 and -0.0 are equal as floats but differ here, as
    // would any last-digit rounding difference.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // Applies one change to both areas so their parents stay identical. It copies f because the
    // returned closure outlives this call's parameter.
    auto both = [&](auto f) {
        return [&, f] {
            f(wind->transform());
            f(twin->transform());
        };
    };
    // The steps run in order and build on each other: the stronger maxForce of 6, for instance,
    // meets the force of -2.5 set earlier, a share of about 0.42. Reordering them changes what is
    // covered.
    const Change changes[] = {
        {"a gust", [&] { effector->forceMagnitude = 3; }},
        {"nothing", [] {}},
        {"the gust turns", [&] { effector->forceMagnitude = -2.5f; }},
        {"the wind's angle", [&] { effector->forceAngle = 30; }},
        {"the area turns", both([](Engine::Transform& t) { t.SetLocalRotation(15); })},
        {"the area moves", both([](Engine::Transform& t) { t.SetLocalPosition({1, 4, 0}); })},
        {"someone moves the streaks",
         [&] {
             // Knocks both off their place; the component has to bring its own back within the
             // next frame, as place() does for the twin.
             streaks->transform().SetLocalPose({5, 5, 0}, 40);
             twinStreaks.SetLocalPose({5, 5, 0}, 40);
         }},
        {"someone changes the emission",
         [&] {
             // Both values must be overwritten by the next frame's end, though the wind itself has
             // not changed.
             particles->emission.rateOverTime = 99;
             particles->main.startLifetime = 7;
         }},
        {"a longer area", [&] { ws->halfLength = 3; }},
        {"a stronger strongest gust", [&] { ws->maxForce = 6; }},
        {"faster streaks", [&] { ws->maxSpeed = 8; }},
        {"thicker streaks", [&] { ws->maxRate = 30; }},
        {"a negative zero angle", [&] { effector->forceAngle = -0.0f; }},
        {"a calm", [&] { effector->forceMagnitude = 0; }},
        {"someone moves the calm streaks",
         [&] {
             // Moved during a calm, the streaks must stay at the new spot until the gust returns.
             streaks->transform().SetLocalPosition({-1, 0, 0});
             twinStreaks.SetLocalPosition({-1, 0, 0});
         }},
        {"the gust is back", [&] { effector->forceMagnitude = 2.5f; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        // The first frame shows the change being picked up, the next two that the result holds
        // when nothing else changes.
        for (int frame = 0; frame < 3; ++frame) {
            StepFrames(1);
            auto want = place();
            EXPECT_EQ(bits(particles->emission.rateOverTime), bits(want.rate));
            EXPECT_EQ(bits(particles->main.startSpeed.min), bits(want.lo));
            EXPECT_EQ(bits(particles->main.startSpeed.max), bits(want.hi));
            EXPECT_EQ(bits(particles->main.startLifetime.min), bits(want.life));
            Engine::Vec3 got = streaks->transform().localPosition, was = twinStreaks.localPosition;
            EXPECT_EQ(bits(got.x), bits(was.x));
            EXPECT_EQ(bits(got.y), bits(was.y));
            EXPECT_EQ(bits(streaks->transform().localRotation), bits(twinStreaks.localRotation));
        }
    }
}

}  // namespace
