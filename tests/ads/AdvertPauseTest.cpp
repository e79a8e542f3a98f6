/*
 * Plays the game headless from the title screen and checks that a full-screen advert stops game
 * time and music, then gives both back when it goes. Each test asks the adverts manager for an
 * advert, steps frames until the house network is presenting it, and then compares the time scale,
 * the music sources and a routine that counts quarter seconds with their state before. The fixture
 * must have booted, reached the title and started the level music first, because a stopped clock
 * or silent music proves nothing unless both were running. Frames are stepped by hand at 120 a
 * second, so waits go on while the game's time scale is zero.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdvertPause.h"
#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "support/HeadlessGame.h"

using Vintrel::AdsType;
using Vintrel::GameManager;

namespace {

/// A level's routine on game time: counts quarter seconds.
class QuarterCounter : public Engine::Component {
public:
    int quarters = 0;
    void Start() override { StartRoutine(Count()); }

private:
    Engine::Routine Count() {
        for (;;) {
            co_await Engine::WaitForSeconds(0.25f);
            ++quarters;
        }
    }
};

class AdvertPauseTest : public TestSupport::HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        Vintrel::PlayerData p;
        p.Tutorial = false;
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", p));
        ASSERT_TRUE(Boot());
        // At 120 frames a second this allows 20 seconds to reach the title; the assertion after
        // the loop turns a start-up that never gets there into a failure instead of a hang.
        for (int k = 0; k < 20 * 120 && !TitleUp(); ++k) StepFrames(1);
        ASSERT_TRUE(TitleUp());
        StepSeconds(1);  // the transition screen goes
        ASSERT_NE(GameManager::i, nullptr);
        ads = GameManager::i->ads.Get();
        house = ads->houseNetwork.Get();
        music = GameManager::i->musicManager.Get();
        ASSERT_TRUE(ads && house && music);
        ASSERT_TRUE(GameManager::i->CanShowAds());
        // One request per advert and no waiting time between them, so the single interstitial
        // request in the first test is enough to bring one up.
        GameManager::i->AdData->InterstitialFrequency = 1;
        GameManager::i->AdData->timeBTWInterstitials = 0;
        GameManager::i->PlayLevelMusic();
        counter = Engine::Scenes().GetActiveScene()->CreateObject("Counter")->AddComponent<QuarterCounter>();
        StepSeconds(1);
        ASSERT_TRUE(MusicPlaying());
        ASSERT_GT(counter->quarters, 0);
    }
    static bool TitleUp() {
        Engine::Scene* s = Engine::Scenes().GetActiveScene();
        return s && s->name == "Title";
    }
    // Music can come from either of two sources, so one of them playing counts as music, and
    // silence needs both to be stopped.
    bool MusicPlaying() const { return music->src1->isPlaying() || music->src2->isPlaying(); }
    bool MusicPaused() const { return music->src1->isPaused() || music->src2->isPaused(); }
    /// Runs until the house advert is on screen (false after `seconds`).
    bool UntilPresenting(double seconds) {
        for (double t = 0; t < seconds && !house->Presenting(); t += 1.0 / 120) StepFrames(1);
        StepFrames(2);  // the opened event reaches the game at the next frame start
        return house->Presenting();
    }

    Vintrel::AdsManager* ads = nullptr;
    Vintrel::HouseAdNetwork* house = nullptr;
    Vintrel::MusicManager* music = nullptr;
    QuarterCounter* counter = nullptr;
};

TEST_F(AdvertPauseTest, TheClockAndTheMusicStopUnderEachFullScreenKindAndComeBackAfter) {
    struct Case {
        const char* what;
        std::function<void(Vintrel::AdsManager&)> request;
    } cases[] = {
        {"interstitial", [](Vintrel::AdsManager& a) { a.ShowInterstitialAd(false); }},
        {"rewarded", [](Vintrel::AdsManager& a) { a.LoadRewardedAd([] {}, nullptr); }},
        {"rewarded interstitial", [](Vintrel::AdsManager& a) { a.CheckAndShowRI([] {}, nullptr, "", ""); }},
    };
    ads->LoadRewardedInterstitialAd();  // that kind is shown only when one is ready
    StepSeconds(house->loadSeconds + 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.request(*ads);
        ASSERT_TRUE(UntilPresenting(10));
        EXPECT_EQ(Engine::Time().TimeScale(), 0.0f);
        EXPECT_TRUE(ads->Pause().Active());
        EXPECT_TRUE(MusicPaused());
        EXPECT_FALSE(MusicPlaying());
        const int before = counter->quarters;
        const double gameTime = Engine::Time().Time();
        // This wait is counted in stepped frames, not game time, which is why it ends although the
        // time scale is zero.
        StepSeconds(house->rewardAfterSeconds + 0.2);  // long enough for a reward too
        EXPECT_EQ(counter->quarters, before) << "the level's routine waits";
        EXPECT_DOUBLE_EQ(Engine::Time().Time(), gameTime);

        house->CloseAdvert();
        StepFrames(2);
        EXPECT_FALSE(house->Presenting());
        EXPECT_EQ(Engine::Time().TimeScale(), 1.0f);
        EXPECT_FALSE(ads->Pause().Active());
        EXPECT_TRUE(MusicPlaying());
        StepSeconds(0.6);
        // How far the current quarter had got when the advert opened decides the count. With 0.05
        // s already waited, 0.65 s holds two quarters; with 0.2 s waited, 0.8 s holds three.
        EXPECT_GE(counter->quarters, before + 2) << "and goes on from where it was";
        EXPECT_LE(counter->quarters, before + 3);
        StepSeconds(1);  // the loader slides away
    }
}

TEST_F(AdvertPauseTest, AScaleSetUnderTheAdvertIsHeldOffAndGivenBackWhenItCloses) {
    ads->LoadRewardedAd([] {}, nullptr);
    ASSERT_TRUE(UntilPresenting(5));
    // A scene load or the end of a slow motion under the advert sets the scale again.
    Engine::Time().SetTimeScale(0.5f);
    StepFrames(3);
    // The 0.5 set a moment ago must not show while the advert is up, or the level would run in
    // slow motion beneath it.
    EXPECT_EQ(Engine::Time().TimeScale(), 0.0f);
    StepSeconds(house->rewardAfterSeconds);
    house->CloseAdvert();
    StepFrames(2);
    // What comes back is the 0.5 asked for during the advert, not the 1 that was in force when it
    // opened.
    EXPECT_EQ(Engine::Time().TimeScale(), 0.5f);
}

TEST_F(AdvertPauseTest, AnAdvertDisposedOfWhileOnScreenDoesNotLeaveTheGamePaused) {
    ads->LoadRewardedAd([] {}, nullptr);
    ASSERT_TRUE(UntilPresenting(5));
    // No CloseAdvert call comes before this, so destroying the advert has to end the pause by
    // itself.
    ads->DestroyRewardedAd();
    StepFrames(2);
    EXPECT_FALSE(house->Presenting());
    EXPECT_EQ(Engine::Time().TimeScale(), 1.0f);
    EXPECT_TRUE(MusicPlaying());
}

}  // namespace
