#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class ParticleTest : public TestSupport::EngineTest {
protected:
    /// A system that bursts `count` particles living `life` seconds, nothing over time.
    ParticleSystem* Burst(int count, float life, const std::string& name = "Puff") {
        GameObject* go = Scene().CreateObject(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = life;
        ps->main.duration = 1;
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0, count}};
        ps->Play();
        return ps;
    }
    Engine::Scene& Scene() {
        if (!scene) scene = &NewScene();
        return *scene;
    }
    Engine::Scene* scene = nullptr;
};

TEST_F(ParticleTest, ABurstEmitsItsCountAndTheyDieAtTheirLifetime) {
    ParticleSystem* ps = Burst(25, 0.5f);
    StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 25);
    StepSeconds(0.4);
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(0.2);
    EXPECT_EQ(ps->particleCount(), 0);
    StepSeconds(1.0);  // past its duration with nothing alive: stopped
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, RandomLifetimesExpireOneByOne) {
    ParticleSystem* ps = Burst(200, 1);
    ps->main.startLifetime = FloatRange(0.2f, 1.0f);
    ps->Play();
    StepFrames(1);
    ASSERT_EQ(ps->particleCount(), 200);
    StepSeconds(0.6);
    EXPECT_GT(ps->particleCount(), 20);
    EXPECT_LT(ps->particleCount(), 180);
    for (const auto& p : ps->Particles()) {
        EXPECT_LE(p.age, p.lifetime);
        EXPECT_GE(p.lifetime, 0.2f);
    }
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Burst(50, 1);
    ps->main.maxParticles = 30;
    StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, EmitAtPutsABurstWhereAsked) {
    ParticleSystem* ps = Burst(0, 1);
    ps->shape.shapeType = ParticleShapeType::Point;
    ps->main.startSpeed = 0;
    ps->EmitAt({4, -2}, 7);
    EXPECT_EQ(ps->particleCount(), 7);
    for (const auto& p : ps->Particles()) EXPECT_EQ(p.position, (Vec2{4, -2}));
}

TEST_F(ParticleTest, RateOverTimeAndOverDistance) {
    ParticleSystem* ps = Burst(0, 10);
    ps->main.duration = 10;
    ps->emission.rateOverTime = 20;
    StepSeconds(0.5);
    EXPECT_NEAR(ps->particleCount(), 10, 1);

    ParticleSystem* trail = Burst(0, 10, "Trail");
    trail->main.duration = 10;
    trail->emission.rateOverDistance = 5;
    trail->emission.rateOverDistanceMultiplier = 2;
    StepFrames(1);
    for (int i = 1; i <= 20; ++i) {
        trail->transform().SetPosition(Vec3{0.1f * static_cast<float>(i), 0, 0});
        StepFrames(1);
    }
    EXPECT_NEAR(trail->particleCount(), 20, 1);  // two units at ten per unit
    trail->emission.rateOverDistanceMultiplier = 0;
    trail->transform().SetPosition(Vec3{5, 0, 0});
    StepFrames(1);
    EXPECT_NEAR(trail->particleCount(), 20, 1);
}

TEST_F(ParticleTest, DistanceCountsOnlyWhileEmittingAndStoppedParticlesLiveOn) {
    ParticleSystem* trail = Burst(0, 0.5f, "Trail");
    trail->main.duration = 10;
    trail->emission.rateOverDistance = 10;
    trail->Stop();
    trail->transform().SetPosition(Vec3{3, 0, 0});  // moved while idle
    StepFrames(3);
    EXPECT_EQ(trail->particleCount(), 0);
    trail->Play();  // counts from here, not from where it stopped
    StepFrames(1);
    EXPECT_EQ(trail->particleCount(), 0);
    trail->transform().SetPosition(Vec3{4, 0, 0});
    StepFrames(1);
    EXPECT_EQ(trail->particleCount(), 10);

    // Stopped, what is alive still ages and moves; moving emits nothing; the last one's death
    // ends the play and runs the stop action.
    trail->main.stopAction = ParticleStopAction::Disable;
    trail->Stop();
    trail->transform().SetPosition(Vec3{9, 0, 0});
    float age = trail->Particles()[0].age;
    StepFrames(1);
    EXPECT_EQ(trail->particleCount(), 10);
    EXPECT_GT(trail->Particles()[0].age, age);
    EXPECT_TRUE(trail->isPlaying());
    StepSeconds(0.6);
    EXPECT_EQ(trail->particleCount(), 0);
    EXPECT_FALSE(trail->isPlaying());
    EXPECT_FALSE(trail->gameObject().activeSelf());
}

TEST_F(ParticleTest, GravityPullsDownByItsModifier) {
    ParticleSystem* ps = Burst(10, 5);
    ps->main.startSpeed = 0;
    ps->main.gravityModifier = 0.5f;
    StepFrames(1);
    StepSeconds(1.0);
    for (const auto& p : ps->Particles()) EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.1f);
}

TEST_F(ParticleTest, TheSameSeedRepeatsTheSameParticles) {
    auto run = [&] {
        Random::InitState(77);
        ParticleSystem* ps = Burst(12, 2);
        StepFrames(10);
        std::vector<Vec2> out;
        for (const auto& p : ps->Particles()) out.push_back(p.position);
        Destroy(&ps->gameObject());
        StepFrames(1);
        return out;
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a, b);
}

TEST_F(ParticleTest, StopActionDisableDeactivatesWhenDone) {
    ParticleSystem* ps = Burst(3, 0.1f);
    ps->main.duration = 0.2f;
    ps->main.stopAction = ParticleStopAction::Disable;
    StepSeconds(0.5);
    EXPECT_FALSE(ps->gameObject().activeSelf());
    // Re-activating plays again (a pooled effect).
    ps->main.playOnAwake = true;
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleTest, ModulesReadFromAFile) {
    ParticleSystem* ps = Burst(0, 1);
    Json j = Json::parse(R"({"main": {"startLifetime": {"min": 0.5, "max": 2}, "startSize": 0.3, "maxParticles": 9},
        "emission": {"rateOverDistance": 4, "bursts": [{"time": 0.25, "count": 6}]},
        "sizeOverLifetime": {"enabled": true, "size": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}}})");
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    ps->Fields(v);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.max, 2.0f);
    EXPECT_FLOAT_EQ(ps->main.startSize.min, 0.3f);
    EXPECT_FLOAT_EQ(ps->main.startSize.max, 0.3f);
    EXPECT_EQ(ps->main.maxParticles, 9);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 6);
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime.size.Evaluate(0.25f), 0.75f);
}

TEST_F(ParticleTest, AnInactiveSystemReadFromAFileHasItsRoomBeforeItFirstEmits) {
    // An effect switched on in play (a glow, a bubble): built off, as a level file has it.
    Json entry{{"name", "Glow"},
               {"active", false},
               {"components", Json::array({Json{{"type", "ParticleSystem"},
                                                {"main", {{"maxParticles", 40}, {"playOnAwake", true}}},
                                                {"emission", {{"rateOverTime", 0}, {"bursts", Json::array({Json{{"time", 0}, {"count", 40}}})}}}}})}};
    GameObject* go = SceneLoader::BuildEntry(entry, Scene(), nullptr);
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_GE(ps->ReservedParticles(), 40u) << "made at the load";
    const size_t room = ps->ReservedParticles();
    go->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 40);
    EXPECT_EQ(ps->ReservedParticles(), room) << "emitting did not grow the list";
}

TEST_F(ParticleTest, BoundsEncloseTheEmitterAndEveryParticleInBothSpaces) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        ParticleSystem* ps = Burst(12, 2);
        ps->main.simulationSpace = space;
        ps->main.startSpeed = FloatRange(1, 3);
        ps->transform().SetPosition({1.5f, -2, 0});
        StepSeconds(0.3);
        ASSERT_EQ(ps->particleCount(), 12);
        std::vector<Vec2> points{ps->transform().position().xy()};
        Vec2 base = space == ParticleSpace::Local ? ps->transform().position().xy() : Vec2{};
        for (const auto& p : ps->Particles()) points.push_back(base + p.position);
        Bounds want = Bounds::Enclosing(points), got = ps->bounds();
        EXPECT_EQ(got.center, want.center);
        EXPECT_EQ(got.size, want.size);
        EXPECT_GT(got.size.x, 0);
    }
}

}  // namespace
