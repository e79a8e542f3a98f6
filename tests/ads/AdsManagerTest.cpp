#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"
#include "ui/PopUp.h"

using namespace Engine;
using Vintrel::AdsManager;
using Vintrel::PopUp;

namespace {

class AdsManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& scene = NewScene();
        GameObject* root = SceneLoader::InstantiateTemplate("templates/PopUp.json", scene, nullptr);
        ASSERT_NE(root, nullptr);
        root->GetComponent<PopUp>()->Init();
        ads = scene.CreateObject("Ads")->AddComponent<AdsManager>();
    }
    std::string Heading() const { return PopUp::i->HeadingText->text; }
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, WithoutAnAdvertSystemARewardedRequestFailsAndTellsThePlayer) {
    int rewarded = 0, failed = 0;
    ads->LoadRewardedAd([&] { ++rewarded; }, [&] { ++failed; });
    StepSeconds(3);
    EXPECT_EQ(rewarded, 0) << "nothing is granted for free";
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(PopUp::i->IsShown());
    EXPECT_EQ(PopUp::i->InfoTxt->text, "No reward available right now");
    EXPECT_EQ(Heading(), "Oh oh!");
}

TEST_F(AdsManagerTest, EvenAManagerThatCountsItselfStartedGrantsNothingYet) {
    ads->isInitializedNow = true;
    int rewarded = 0;
    ads->LoadRewardedAd([&] { ++rewarded; }, nullptr);  // the game's callers pass no failure callback
    StepSeconds(3);
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(PopUp::i->IsShown());
}

TEST_F(AdsManagerTest, ARewardedInterstitialWithoutAdvertsOnlyFails) {
    int rewarded = 0, failed = 0;
    ads->CheckAndShowRI([&] { ++rewarded; }, [&] { ++failed; }, "Heading", "Text");
    StepSeconds(6);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(PopUp::i->IsShown()) << "no pop-up for rewarded interstitials";
}

}  // namespace
