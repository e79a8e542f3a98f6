/*
 * Checks that a filled image sweeps its fill up and down under a repeating tween, turning its
 * direction with each pass, and that the tween exists while the object is active and is gone once
 * it is disabled. The object is built inactive, so a test chooses when the animation starts by
 * activating it. Stepping the clock then drives the fill, which the tests read back from the
 * image.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"
#include "ui/LoadingAnimator.h"

using namespace Engine;
using Vintrel::LoadingAnimator;

namespace {

class LoadingAnimatorTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = NewScene().CreateObject("Spinner");
        // Deactivated before the animator is added, so that the graphic is wired before the first
        // activation starts the tween.
        go->SetActive(false);
        image = go->AddComponent<Image>();
        image->type = ImageType::Filled;
        spinner = go->AddComponent<LoadingAnimator>();
        spinner->loadingGraphic = image;
    }
    GameObject* go = nullptr;
    Image* image = nullptr;
    LoadingAnimator* spinner = nullptr;
};

TEST_F(LoadingAnimatorTest, TheFillGrowsAndShrinksFlippingDirectionEachPass) {
    go->SetActive(true);
    EXPECT_EQ(spinner->TweenId(), "loadingGraphic" + std::to_string(go->Id().index));
    EXPECT_TRUE(Tweens::IsTweening(spinner->TweenId()));
    bool clockwise = image->fillClockwise;
    StepSeconds(0.5);
    float growing = image->fillAmount;
    EXPECT_GT(growing, 0.2f);
    EXPECT_LT(growing, 1.0f);
    EXPECT_EQ(image->fillClockwise, clockwise);
    StepSeconds(1.0);  // half-way back
    EXPECT_LT(image->fillAmount, 0.9f);
    EXPECT_NE(image->fillClockwise, clockwise);
    // The checks fall at 0.5, 1.5 and 2.5 s, inside the first, second and third pass, so two flips
    // bring the direction back.
    StepSeconds(1.0);
    EXPECT_EQ(image->fillClockwise, clockwise);
}

TEST_F(LoadingAnimatorTest, ItRunsOnGameTimeAndStopsWhenDisabled) {
    Time().SetTimeScale(0);
    go->SetActive(true);
    StepFrames(1);
    float start = image->fillAmount;
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(image->fillAmount, start) << "paused: no progress";
    Time().SetTimeScale(1);
    StepSeconds(0.3);
    float before = image->fillAmount;
    go->SetActive(false);
    EXPECT_FALSE(Tweens::IsTweening(spinner->TweenId()));
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(image->fillAmount, before);
    go->SetActive(true);
    EXPECT_TRUE(Tweens::IsTweening(spinner->TweenId())) << "enabled again, it spins again";
}

}  // namespace
