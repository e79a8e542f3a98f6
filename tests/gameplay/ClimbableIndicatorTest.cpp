/*
 * Checks the highlight pulse that ClimbableIndicator drives on its sprite through a tween. The
 * tweens of separate indicators share one id, so they start one by one but are killed together.
 * The fixture builds indicators in a single scene and steps time by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/ClimbableIndicator.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using Vintrel::ClimbableIndicator;

namespace {

class ClimbableIndicatorTest : public EngineTest {
protected:
    ClimbableIndicator* Indicator(const std::string& name) {
        Engine::GameObject* go = NewSceneOnce().CreateObject(name);
        // The sprite goes on first, because the indicator picks it up as its climbableMaterial.
        go->AddComponent<Engine::SpriteRenderer>();
        return go->AddComponent<ClimbableIndicator>();
    }
    // Creates the scene on the first call and reuses it, so several indicators in one test live
    // side by side.
    Engine::Scene& NewSceneOnce() {
        if (!scene) scene = &NewScene();
        return *scene;
    }
    Engine::Scene* scene = nullptr;
};

TEST_F(ClimbableIndicatorTest, TheHighlightPulsesBetweenZeroAndAHalfOnceASecondBackAndForth) {
    ClimbableIndicator* ind = Indicator("Ice");
    auto* sprite = ind->GetComponent<Engine::SpriteRenderer>();
    EXPECT_EQ(ind->climbableMaterial.Get(), sprite);
    EXPECT_TRUE(Engine::Tweens::IsTweening(ClimbableIndicator::TweenId));
    // The pulse rises from 0 to 0.5 in one second and falls back in the next, so half-second steps
    // read 0.25, 0.5, 0.25 and 0. The tolerance of 0.03 covers frame timing.
    StepSeconds(0.5);
    EXPECT_NEAR(sprite->highlight, 0.25f, 0.03f);
    StepSeconds(0.5);
    EXPECT_NEAR(sprite->highlight, 0.5f, 0.03f);
    StepSeconds(0.5);
    EXPECT_NEAR(sprite->highlight, 0.25f, 0.03f);  // on its way back
    StepSeconds(0.5);
    EXPECT_NEAR(sprite->highlight, 0.0f, 0.03f);
}

TEST_F(ClimbableIndicatorTest, EachEnableStartsAPulseAndDestroyingAnyIndicatorKillsThemAll) {
    ClimbableIndicator* a = Indicator("A");
    Indicator("B");
    int before = Engine::Tweens::ActiveCount();
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(Engine::Tweens::ActiveCount(), before + 1);  // the old pulse keeps running too
    // The kill goes by the shared id, so destroying A also ends the pulse of B, which is still
    // alive. The frame after it lets the destruction take effect.
    Engine::Destroy(&a->gameObject());
    StepFrames(1);
    EXPECT_FALSE(Engine::Tweens::IsTweening(ClimbableIndicator::TweenId));
}

}  // namespace
