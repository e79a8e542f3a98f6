// The wind's streaks: as thick as the gust, streaming downwind from the area's upwind edge.
#include <gtest/gtest.h>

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

class WindStreaksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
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
        EXPECT_GT(particles->main.startLifetime.min * particles->main.startSpeed.min, 3.9f * 0.8f)
            << "streaks live long enough to cross the area";
    }
    StepSeconds(0.5);
    ASSERT_GT(particles->particleCount(), 0);
    for (const auto& p : particles->Particles()) EXPECT_LT(p.velocity.x, 0) << "blowing to the left";
}

TEST_F(WindStreaksTest, ACalmStopsTheStreaks) {
    effector->forceMagnitude = 4;
    StepSeconds(0.5);
    effector->forceMagnitude = 0;
    StepFrames(2);
    EXPECT_EQ(particles->emission.rateOverTime, 0);
    StepSeconds(2);
    EXPECT_EQ(particles->particleCount(), 0) << "the last streaks have blown through";
}

}  // namespace
