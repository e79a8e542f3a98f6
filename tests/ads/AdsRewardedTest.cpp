/*
 * Checks that a request for a rewarded advert ends in at most one of its two callbacks, and what
 * the player sees meanwhile. A plain rewarded request loads on demand behind a loader and shows
 * the advert as soon as it arrives. A rewarded interstitial must be loaded beforehand;
 * CheckAndShowRI() then counts down 5 s without a loader, and the next advert is loaded once this
 * one closes or fails to open. Closing the loader or the advert early runs neither callback.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsFixture.h"
#include "ui/PopUp.h"

using Vintrel::AdsType;
using Vintrel::PopUp;

namespace {

// Counts both callbacks of every request, so a test can tell a missing call from a repeated one.
// GoogleTest builds a new fixture for each test, but a test that loops over cases must clear the
// counters itself.
class AdsRewardedTest : public TestSupport::AdsFixture {
protected:
    void Request() {
        ads->LoadRewardedAd([this] { ++rewarded; }, [this] { ++failed; });
    }
    int rewarded = 0, failed = 0;
};

using AdsRewardedInterstitialTest = AdsRewardedTest;

TEST_F(AdsRewardedTest, AWatchedAdvertGrantsItsRewardOnceAndTheLoaderLeavesWhenItCloses) {
    Start();
    Request();
    EXPECT_TRUE(LoaderShown());
    EXPECT_TRUE(LoaderCloseShown());
    const auto& lines = ads->rewardLoadingLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), LoaderLine()), lines.end());
    // Unlike an interstitial, a rewarded advert has no minimum loader time: it is up 0.05 s after
    // its load has answered.
    StepSeconds(house->loadSeconds + 0.05);
    ASSERT_TRUE(house->Presenting());
    EXPECT_TRUE(ads->justWatchedRewarded);
    EXPECT_EQ(house->loads.back().adUnitId, config.TestRewardedID);
    // The advert has already run for about 0.05 s, so this stops 0.15 s short of the reward, and
    // the 0.3 s step below ends 0.15 s past it.
    StepSeconds(house->rewardAfterSeconds - 0.2);
    EXPECT_EQ(rewarded, 0) << "not before the advert has been watched";
    EXPECT_TRUE(LoaderShown()) << "the loader stays under the advert";
    StepSeconds(0.3);
    EXPECT_EQ(rewarded, 1);
    StepSeconds(2);
    EXPECT_EQ(rewarded, 1) << "once";
    CloseAdvert();
    StepSeconds(0.35);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(PopUpShown());
    // The reward is reported before the close, so it does not depend on the player closing the
    // advert.
    EXPECT_EQ(AdvertEvents(),
              (std::vector<std::string>{"loaded rewarded", "shown rewarded", "rewarded rewarded", "closed rewarded"}));
}

TEST_F(AdsRewardedTest, FailedLoadsTellThePlayerToTryLaterAndFailAfterTwoSeconds) {
    struct Case {
        const char* what;
        int failLoads, noFillLoads, emptyLoads;
        const char* logLine;
    } cases[] = {
        {"network error", 1, 0, 0, "Rewarded ad failed to load an ad with error : Network error."},
        {"no fill", 0, 1, 0, "Rewarded ad failed to load an ad with error : No fill."},
        {"neither advert nor error", 0, 0, 1,
         "Unexpected error: Rewarded load event fired with null ad and null error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the manager and the house network, so neither a failure budget nor log lines
        // from the previous case can satisfy this one's checks.
        TearDown();
        SetUp();
        rewarded = failed = 0;
        Start();
        house->failLoads = c.failLoads;
        house->noFillLoads = c.noFillLoads;
        house->emptyLoads = c.emptyLoads;
        Request();
        StepSeconds(house->loadSeconds + 0.05);
        EXPECT_EQ(LoaderLine(), "Please try again later!");
        // The close button goes away with the failure, since the loader now leaves by itself.
        EXPECT_FALSE(LoaderCloseShown());
        EXPECT_TRUE(Logged(c.logLine));
        // This stops 1.95 s after the failed answer, just short of the 2 s the message stands. The
        // next step ends at 2.45 s, which also covers the slide out.
        StepSeconds(1.9);
        EXPECT_EQ(failed, 0) << "not before the message has stood 2 s";
        EXPECT_TRUE(LoaderShown());
        StepSeconds(0.5);
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(LoaderShown());
        EXPECT_EQ(rewarded, 0);
        EXPECT_FALSE(PopUpShown()) << "the loader's message is all the player sees";
        EXPECT_EQ(house->LoadsOf(AdsType::Rewarded), 1) << "rewarded loads are not retried";
    }
}

TEST_F(AdsRewardedTest, WhileAdvertsAreUnavailableTheRequestFailsOnceWithThePopUp) {
    // Not started: the network has not answered.
    Request();
    // No time has been stepped, so the failure callback ran inside the request itself. The 3 s
    // below make sure no delayed second call follows.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(PopUpShown());
    EXPECT_EQ(PopUp::i->InfoTxt->text, "No reward available right now");
    EXPECT_EQ(PopUp::i->HeadingText->text, "Oh oh!");
    EXPECT_FALSE(LoaderShown());
    StepSeconds(3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(house->loads.empty());
    EXPECT_TRUE(Logged("Ads SDK not initialized"));
}

TEST_F(AdsRewardedTest, ARemoteSwitchOffAfterStartMakesRequestsUnavailable) {
    Start();
    // The manager reads the flag through its pointer to config at each request, so switching it
    // off works without another Init().
    config.AdsEnabled = false;  // the shared record, overwritten later by remote values
    Request();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(PopUpShown());
    EXPECT_TRUE(house->loads.empty());
}

TEST_F(AdsRewardedTest, AnAdvertThatFailsToOpenLeavesTheLoaderWithItsCloseButton) {
    Start();
    house->failShows = 1;
    Request();
    StepSeconds(house->loadSeconds + 0.2);
    EXPECT_FALSE(house->Presenting());
    EXPECT_TRUE(LoaderShown());
    EXPECT_TRUE(LoaderCloseShown());
    EXPECT_TRUE(Logged("Rewarded ad failed to open full screen content with error : The ad could not be shown."));
    // Longer than the 2 s after which a failed load reports its failure, so a failure to open is
    // shown to run neither callback. The player leaves through the close button.
    StepSeconds(3);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(rewarded, 0);
    PressLoaderClose();
    StepSeconds(0.35);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(failed, 0);
}

TEST_F(AdsRewardedTest, ClosingTheLoaderWhileLoadingDropsTheAdvertAndTheNextRequestShowsANewOne) {
    Start();
    Request();
    // Closing at 0.4 s and waiting for the slide takes 0.75 s, so the loader is gone before the
    // load answers at 1 s.
    StepSeconds(0.4);
    PressLoaderClose();
    StepSeconds(0.35);
    EXPECT_FALSE(LoaderShown());
    StepSeconds(house->loadSeconds);
    EXPECT_TRUE(ads->_rewardedAd) << "the late advert stays loaded";
    EXPECT_FALSE(house->Presenting()) << "but is not shown";
    // This second owner keeps the advert object alive after the manager lets go of it, so its
    // state can still be read below.
    auto late = ads->_rewardedAd;
    Request();
    // No time is stepped after Request(), so the old advert is disposed of by the request and not
    // by the arrival of the new one.
    EXPECT_FALSE(late->CanShowAd()) << "disposed of";
    EXPECT_TRUE(Logged("Destroying rewarded ad."));
    StepSeconds(house->loadSeconds + 0.05);
    EXPECT_TRUE(house->Presenting());
    StepSeconds(house->rewardAfterSeconds + 0.1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(AdsRewardedTest, AnAdvertClosedBeforeTheRewardGrantsNothingAndFailsNothing) {
    Start();
    Request();
    StepSeconds(house->loadSeconds + house->closeAfterSeconds + 0.1);
    // The test means something only if the advert can be closed before its reward is due; this
    // stops it if the house network's timings change.
    ASSERT_LT(house->closeAfterSeconds, house->rewardAfterSeconds);
    CloseAdvert();
    StepSeconds(3);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(AdsRewardedTest, ASecondRequestDisposesOfTheWatchedAdvertAndShowsANewOne) {
    Start();
    for (int round = 1; round <= 2; ++round) {
        Request();
        StepSeconds(house->loadSeconds + house->rewardAfterSeconds + 0.1);
        EXPECT_EQ(rewarded, round);
        CloseAdvert();
        StepSeconds(0.5);
    }
    EXPECT_EQ(house->LoadsOf(AdsType::Rewarded), 2);
    EXPECT_TRUE(Logged("Destroying rewarded ad."));
}

TEST_F(AdsRewardedTest, EveryKindUsesItsTestIdInTestModeAndItsProductionIdOtherwise) {
    config.RewardedID = "prod/rewarded";
    config.RewardedInterstitialID = "";  // not configured: the network refuses it
    Start();
    Request();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(0.1);
    EXPECT_EQ(house->loads[0].adUnitId, config.TestRewardedID);
    EXPECT_EQ(house->loads[1].adUnitId, config.TestRewardedInterstitialID);
    StepSeconds(house->loadSeconds + house->rewardAfterSeconds);
    CloseAdvert();
    StepSeconds(0.5);
    // The id is chosen anew at each request, so test mode can be switched off while the manager is
    // running.
    config.TestMode = false;
    // The rewarded interstitial loaded above is still ready, and a ready one is not loaded again.
    // Without the reset there would be no fourth load to check.
    ads->_rewardedInterstitialAd.reset();
    Request();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.1);
    EXPECT_EQ(house->loads[2].adUnitId, "prod/rewarded");
    EXPECT_EQ(house->loads[3].adUnitId, "");
    EXPECT_TRUE(Logged("rewarded interstitial ad failed to load an ad with error : Invalid ad unit id."));
}

// --- Rewarded interstitial ---

TEST_F(AdsRewardedInterstitialTest, AReadyAdvertIsShownFiveSecondsAfterTheRequestAndTheNextIsLoaded) {
    Start();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.05);
    ASSERT_TRUE(ads->_rewardedInterstitialAd);
    ads->CheckAndShowRI([this] { ++rewarded; }, [this] { ++failed; }, "Free stars", "Watch for 50 stars");
    EXPECT_EQ(ads->riHeading, "Free stars");
    EXPECT_EQ(ads->RICountdown(), 5);
    StepSeconds(2.05);
    // The countdown is rounded up to whole seconds: after 2.05 s, 2.95 s remain and 3 is reported.
    EXPECT_EQ(ads->RICountdown(), 3);
    // Brings the total to 4.9 s, and the next step to 5.05 s, either side of the five-second mark.
    StepSeconds(2.85);
    EXPECT_FALSE(house->Presenting());
    StepSeconds(0.15);
    EXPECT_TRUE(house->Presenting());
    EXPECT_FALSE(LoaderShown()) << "no loader for rewarded interstitials";
    StepSeconds(house->rewardAfterSeconds + 0.05);
    EXPECT_EQ(rewarded, 1);
    CloseAdvert();
    StepFrames(1);  // the closed event reaches the game at the next frame start
    EXPECT_EQ(house->LoadsOf(AdsType::RewardedInterstitial), 2) << "the next one is loaded at once";
    EXPECT_TRUE(Logged("Rewarded interstitial ad full screen content closed."));
    EXPECT_EQ(failed, 0);
}

TEST_F(AdsRewardedInterstitialTest, ASecondRequestRestartsTheCountdownWithItsOwnCallbacks) {
    Start();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.05);
    int firstRewarded = 0;
    ads->CheckAndShowRI([&] { ++firstRewarded; }, nullptr, "first", "");
    StepSeconds(3);
    ads->CheckAndShowRI([this] { ++rewarded; }, nullptr, "second", "");
    // The first countdown would have ended at 5 s and the clock now stands at 7.9 s, so an empty
    // screen proves it was cancelled. The second is due at 8 s.
    StepSeconds(4.9);
    EXPECT_FALSE(house->Presenting()) << "5 s after the second request, not the first";
    StepSeconds(0.2);
    ASSERT_TRUE(house->Presenting());
    StepSeconds(house->rewardAfterSeconds + 0.05);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(firstRewarded, 0);
    EXPECT_EQ(ads->riHeading, "second");
}

TEST_F(AdsRewardedInterstitialTest, NotReadyOrUnavailableFailsAtOnceWithoutAnythingOnScreen) {
    ads->CheckAndShowRI([this] { ++rewarded; }, [this] { ++failed; }, "h", "d");
    EXPECT_EQ(failed, 1) << "unavailable";
    Start();
    ads->CheckAndShowRI([this] { ++rewarded; }, [this] { ++failed; }, "h", "d");
    EXPECT_EQ(failed, 2) << "nothing loaded yet";
    // Outlasts the five-second countdown, so a refused request that had started one anyway would
    // be noticed.
    StepSeconds(6);
    EXPECT_FALSE(PopUpShown());
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(house->Presenting());
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdsRewardedInterstitialTest, AFailedOpenFailsTheRequestAndLoadsTheNext) {
    Start();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.05);
    house->failShows = 1;
    ads->CheckAndShowRI([this] { ++rewarded; }, [this] { ++failed; }, "h", "d");
    StepSeconds(5.1);
    EXPECT_EQ(failed, 1);
    // The first load plus the replacement requested by the failed open. Unlike a plain rewarded
    // advert, a failed open here also runs the failure callback.
    EXPECT_EQ(house->LoadsOf(AdsType::RewardedInterstitial), 2);
    StepSeconds(house->loadSeconds);
    EXPECT_TRUE(ads->_rewardedInterstitialAd && ads->_rewardedInterstitialAd->CanShowAd());
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdsRewardedInterstitialTest, TheAdvertGoneWhenTheCountdownEndsFailsTheRequest) {
    Start();
    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.05);
    ads->CheckAndShowRI([this] { ++rewarded; }, [this] { ++failed; }, "h", "d");
    StepSeconds(2);
    // The manager still holds the pointer, but the advert can no longer be shown. Readiness
    // therefore has to be tested again when the countdown ends, not only when the request is made.
    ads->_rewardedInterstitialAd->Destroy();  // the network expired it
    StepSeconds(3.1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(house->Presenting());
}

}  // namespace
