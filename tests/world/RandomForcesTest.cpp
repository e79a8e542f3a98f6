// Gusty wind: random forces within their bounds, held for random whiles, repeatable from a seed.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/RandomForces.h"

using namespace TestSupport;
using Engine::Json;
using Vintrel::RandomForces;

namespace {

/// One gust or calm: the force it set and how long it lasted.
struct Spell {
    // Signed strength along the area's direction; 0 marks a calm.
    float force;
    // Game time between two changes of force, measured in whole frames.
    double seconds;
};

class RandomForcesTest : public EngineTest {
protected:
    // Builds the wind with its trigger box and effector on one object. A seed of 0 makes it draw
    // from the engine's generator, while the other seeds used here give it a sequence of its own.
    Engine::GameObject* MakeWind(int seed, float maxForce = 5, float minWait = 1, float maxWait = 2) {
        Json entry{{"name", "Wind"},
                   {"components", Json::array({Json{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 4}}},
                                               Json{{"type", "AreaEffector2D"}, {"useGlobalAngle", true}},
                                               Json{{"type", "RandomForces"},
                                                    {"maxForce", maxForce},
                                                    {"minWait", minWait},
                                                    {"maxWait", maxWait},
                                                    {"seed", seed}}})}};
        // An active scene is reused, and a new one is made only when there is none, as after
        // Scenes().Reset().
        Engine::Scene* scene = Engine::Scenes().GetActiveScene();
        return Engine::SceneLoader::BuildEntry(entry, scene ? *scene : NewScene(), nullptr);
    }
    /// The spells of the first `seconds` of wind, read frame by frame.
    std::vector<Spell> Record(Engine::GameObject* wind, double seconds) {
        auto* effector = wind->GetComponent<Engine::AreaEffector2D>();
        std::vector<Spell> out;
        // The force already set at the call opens the first spell, so its recorded length counts
        // from here and not from when it began.
        float current = effector->forceMagnitude;
        double since = Engine::Time().Time();
        double end = since + seconds;
        while (Engine::Time().Time() < end) {
            StepFrames(1);
            // A change of force is the only sign that a spell has ended. The spell still running
            // when time is up is dropped, so an unchanging force gives an empty list.
            if (effector->forceMagnitude != current) {
                out.push_back({current, Engine::Time().Time() - since});
                current = effector->forceMagnitude;
                since = Engine::Time().Time();
            }
        }
        return out;
    }
};

TEST_F(RandomForcesTest, GustsStayWithinTheirForceAndAlternateWithCalmsOfBoundedLength) {
    Engine::GameObject* wind = MakeWind(7, 3, 0.5f, 1.0f);
    float first = wind->GetComponent<Engine::AreaEffector2D>()->forceMagnitude;
    EXPECT_NE(first, 0) << "the first gust blows at creation";
    std::vector<Spell> spells = Record(wind, 30);
    // No spell should last longer than 1 second plus a frame, so 30 seconds hold about 29 of them
    // at the very least; 20 is a loose lower bound.
    ASSERT_GE(spells.size(), 20u);
    bool sawNegative = false, sawPositive = false;
    for (size_t k = 0; k < spells.size(); ++k) {
        SCOPED_TRACE(k);
        // Recording starts in a gust, so even entries are gusts and odd ones calms.
        if (k % 2 == 0) {
            EXPECT_LE(std::abs(spells[k].force), 3.0f);
            EXPECT_NE(spells[k].force, 0);
            sawNegative |= spells[k].force < 0;
            sawPositive |= spells[k].force > 0;
        } else {
            EXPECT_EQ(spells[k].force, 0) << "a calm follows every gust";
        }
        if (k == 0) continue;  // the first spell began before recording
        // Waits are whole frames: at most one frame longer than asked.
        EXPECT_GE(spells[k].seconds, 0.5 - 1e-6);
        // A wait ends on the first frame at or after its time, which can add up to a sixtieth of a
        // second to the longest wait of 1.
        EXPECT_LE(spells[k].seconds, 1.0 + 1.0 / 60);
    }
    EXPECT_TRUE(sawNegative && sawPositive) << "gusts blow both ways";
}

TEST_F(RandomForcesTest, TheSameSeedBlowsTheSameWayAndAnotherSeedDoesNot) {
    std::vector<Spell> a = Record(MakeWind(42), 12);
    // Scene and clock both go back to their start between runs, so the second recording begins
    // under the same conditions and its times can be compared as well as its forces.
    Engine::Scenes().Reset();
    Engine::Time().Reset();
    std::vector<Spell> b = Record(MakeWind(42), 12);
    Engine::Scenes().Reset();
    Engine::Time().Reset();
    std::vector<Spell> c = Record(MakeWind(43), 12);
    // Equal sizes are asserted first because the loop uses the indices of one list in both.
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].force, b[k].force);
        EXPECT_DOUBLE_EQ(a[k].seconds, b[k].seconds);
    }
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a[0].force, c[0].force);
}

TEST_F(RandomForcesTest, WithoutASeedItDrawsFromTheEngineGeneratorSoTheEngineSeedRepeatsIt) {
    Engine::Random::InitState(99);
    // The gust is set while the wind is being built, so it takes the first number after the
    // seeding. The default maxForce of 5 gives the range of -5 to 5 that is drawn by hand below.
    float first = MakeWind(0)->GetComponent<Engine::AreaEffector2D>()->forceMagnitude;
    Engine::Random::InitState(99);
    float expected = Engine::Random::Range(-5.0f, 5.0f);
    EXPECT_EQ(first, expected);
    // A seeded wind leaves the engine's generator alone.
    Engine::Random::InitState(5);
    MakeWind(3);
    // If the seeded wind had taken even one number from the engine's generator, this draw would be
    // the second after InitState(5) and differ from the fresh first one.
    float next = Engine::Random::Value();
    Engine::Random::InitState(5);
    EXPECT_EQ(next, Engine::Random::Value());
}

TEST_F(RandomForcesTest, RemovingTheWindComponentLeavesTheAreaAsItWas) {
    // Both waits are 1 second, so a routine still alive would change the force several times in
    // the 4 seconds recorded below.
    Engine::GameObject* wind = MakeWind(11, 5, 1, 1);
    auto* forces = wind->GetComponent<RandomForces>();
    auto* effector = wind->GetComponent<Engine::AreaEffector2D>();
    EXPECT_TRUE(forces->IsRoutineRunning(forces->forceCoroutine));
    Engine::Destroy(forces);
    StepFrames(1);
    // The force is read after the removal has had its frame, so what counts is that it stays put
    // from then on, whatever its value.
    float left = effector->forceMagnitude;
    EXPECT_TRUE(Record(wind, 4).empty()) << "no more gusts or calms";
    EXPECT_EQ(effector->forceMagnitude, left);
}

TEST_F(RandomForcesTest, TheGustsStartOnceAtCreationAndReEnablingDoesNotStartThemAgain) {
    Engine::GameObject* wind = MakeWind(11, 5, 1, 1);
    auto* forces = wind->GetComponent<RandomForces>();
    auto* effector = wind->GetComponent<Engine::AreaEffector2D>();
    // The handle is kept so that it can be compared after re-enabling: an equal handle means that
    // no second routine was stored.
    Engine::RoutineHandle started = forces->forceCoroutine;
    ASSERT_TRUE(forces->IsRoutineRunning(started));
    StepSeconds(0.5);
    wind->SetActive(false);  // the routine ends with the deactivation
    StepFrames(1);
    // The value is planted while the object is inactive. A restarted routine would overwrite it
    // with a gust or a calm, so finding 1.25 after 5 seconds shows that nothing ran.
    effector->forceMagnitude = 1.25f;
    wind->SetActive(true);
    EXPECT_EQ(forces->forceCoroutine, started) << "no new routine";
    EXPECT_FALSE(forces->IsRoutineRunning(forces->forceCoroutine));
    EXPECT_TRUE(Record(wind, 5).empty()) << "no gust or calm after re-enabling";
    EXPECT_EQ(effector->forceMagnitude, 1.25f);
}

TEST_F(RandomForcesTest, AGustPushesABodyInsideTheArea) {
    Engine::GameObject* wind = MakeWind(21, 4);
    float force = wind->GetComponent<Engine::AreaEffector2D>()->forceMagnitude;
    ASSERT_NE(force, 0);
    Engine::GameObject* ball = Engine::Scenes().GetActiveScene()->CreateObject("Ball");
    auto* rb = ball->AddComponent<Engine::Rigidbody2D>();
    rb->SetGravityScale(0);
    ball->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.2f);
    // The shortest wait is 1 second by default, so the gust read above is still the one blowing
    // after 0.3.
    StepSeconds(0.3);
    // The seed decides whether the gust blows left or right. The product is positive whenever
    // velocity and force share a sign, so the test needn't know which way it is.
    EXPECT_GT(rb->velocity().x * force, 0) << "pushed the way the gust blows";
    EXPECT_NEAR(rb->velocity().y, 0, 1e-3f);
}

}  // namespace
