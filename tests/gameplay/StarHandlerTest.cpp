// A star with its glow, ring, sparkle and trigger, built in code.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/ArcShape.h"
#include "gameplay/StarHandler.h"
#include "gameplay/Trigger.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using namespace Vintrel;

namespace {

// The star object itself holds the sprite, collider and trigger, while glow, ring and sparkle sit
// on children. SetUp wires these same components into the handler's fields, so the tests read
// exactly what the handler changes.
class StarHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Scene& scene = NewScene();
        Engine::GameObject* go = scene.CreateObject("Star");
        sprite = go->AddComponent<Engine::SpriteRenderer>();
        collider = go->AddComponent<Engine::CircleCollider2D>();
        collider->SetIsTrigger(true);
        trigger = go->AddComponent<Trigger>();
        trigger->type = TriggerType::star;
        // Makes a reset visible: a second activation of a once trigger adds nothing to `fired`
        // unless a reset came between.
        trigger->once = true;
        glow = scene.CreateObject("Glow", &go->transform())->AddComponent<Engine::SpriteRenderer>();
        ring = scene.CreateObject("Ring", &go->transform())->AddComponent<ArcShape>();
        sparkle = scene.CreateObject("Sparkle", &go->transform())->AddComponent<Engine::ParticleSystem>();
        sparkle->main.playOnAwake = false;
        // Stopped here, so that a sparkle found playing later was started by collecting the star.
        sparkle->Stop(true);
        star = go->AddComponent<StarHandler>();
        star->starSprite = sprite;
        star->glowSprite = glow;
        star->starCollider = collider;
        star->trigger = trigger;
        star->outlineShape = ring;
        star->starParticle = sparkle;
        // The signal belongs to the class, not to this one trigger, so an activation of another
        // trigger would be recorded too. The data string is dropped.
        connection = Trigger::OnTriggerActive.Subscribe([this](TriggerType t, std::string) { fired.push_back(t); });
    }
    bool Shown() const { return sprite->enabled() && glow->enabled() && ring->enabled() && collider->enabled(); }
    // Not the negation of Shown: with some parts on and others off both are false, so a test fails
    // unless all four parts switch together.
    bool Hidden() const { return !sprite->enabled() && !glow->enabled() && !ring->enabled() && !collider->enabled(); }

    StarHandler* star = nullptr;
    Engine::SpriteRenderer *sprite = nullptr, *glow = nullptr;
    Engine::CircleCollider2D* collider = nullptr;
    Trigger* trigger = nullptr;
    ArcShape* ring = nullptr;
    Engine::ParticleSystem* sparkle = nullptr;
    std::vector<TriggerType> fired;
    Engine::Connection connection;
};

TEST_F(StarHandlerTest, APlacedStarShowsWithAFullRingThatRunsDownAndHidesItAfterItsTime) {
    star->MoveToPosition({1, 2, 0});
    EXPECT_EQ(star->transform().position().xy(), (Engine::Vec2{1, 2}));
    EXPECT_TRUE(Shown());
    StepSeconds(1.0);
    // The ring runs from 360 to 0 in about 2 s, so after 1 s it stands near 360 * (1 - 1/2) = 180.
    // The 10 degrees of tolerance cover about 0.06 s of frame timing.
    EXPECT_NEAR(ring->endAngle, 180, 10);
    EXPECT_TRUE(Engine::Tweens::IsTweening("starSprite"));
    StepSeconds(1.1);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(ring->endAngle, 0);
    // Running out of time is not a collection, so nothing may be announced.
    EXPECT_TRUE(fired.empty());
}

TEST_F(StarHandlerTest, ACollectedStarStopsItsRingHidesAndAnnouncesAStar) {
    star->MoveToPosition({0, 0, 0});
    StepSeconds(0.5);
    star->TriggerCollected();
    // Only 0.5 s of about 2 s have passed, so the tween is gone because collecting stopped it, not
    // because it ran out.
    EXPECT_FALSE(Engine::Tweens::IsTweening("starSprite"));
    EXPECT_TRUE(Hidden());
    EXPECT_TRUE(sparkle->isPlaying());
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], TriggerType::star);
}

TEST_F(StarHandlerTest, PlacingAStarAgainResetsItsOnceTrigger) {
    star->MoveToPosition({0, 0, 0});
    star->TriggerCollected();
    // Placing the star again must clear isTriggered, or the second collection would be swallowed
    // and `fired` would stay at one entry.
    star->MoveToPosition({0, 1, 0});
    EXPECT_FALSE(trigger->isTriggered);
    star->TriggerCollected();
    EXPECT_EQ(fired.size(), 2u);
}

TEST(ArcShapeTest, TheRingRunsClockwiseFromTheTopUpToItsEndAngle) {
    TestSupport::ResetEngine("");
    Engine::Scene& scene = Engine::Scenes().CreateEmptyScene("Arc");
    auto* arc = scene.CreateObject("Ring")->AddComponent<ArcShape>();
    arc->radius = 1;
    arc->endAngle = 90;
    auto pts = arc->WorldPoints();
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts.front().x, 0, 1e-5f);
    EXPECT_NEAR(pts.front().y, 1, 1e-5f);
    // Angle 0 is the top, (0, 1), and 90 degrees clockwise from it is (1, 0); a ring running the
    // other way would end at (-1, 0).
    EXPECT_NEAR(pts.back().x, 1, 1e-5f);
    EXPECT_NEAR(pts.back().y, 0, 1e-5f);
    arc->endAngle = 0;
    EXPECT_TRUE(arc->WorldPoints().empty());
    Engine::Scenes().Reset();
}

}  // namespace
