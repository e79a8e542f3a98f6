/*
 * Drives the advert manager against the fixture's house network by stepping game time, then checks
 * the screen, the loads that reached the network, the log and the reported events. A typical test
 * sets config, calls Start(), makes a request and steps to just before and just after a deadline,
 * so both the wait and its end are pinned. The manager keeps a pointer to config, so a test can
 * also change settings while it runs. The house network answers after loadSeconds, and failLoads
 * and noFillLoads are budgets that failing loads use up one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsFixture.h"
#include "core/GameManager.h"
#include "engine/assets/Assets.h"
#include "ui/PopUp.h"

using Vintrel::AdsType;

namespace {

using AdsBannerTest = TestSupport::AdsFixture;
using AdsInterstitialTest = TestSupport::AdsFixture;
using AdsStartTest = TestSupport::AdsFixture;

TEST_F(AdsStartTest, InitStartsTheNetworkOnceAndReportsIt) {
    ads->Init(config);
    EXPECT_FALSE(ads->isInitializedNow) << "not before the network answers";
    EXPECT_EQ(ads->data, &config) << "the record is shared, not copied";
    EXPECT_TRUE(house->eventsOnMainThread);
    // The start is answered only after initSeconds of stepped time; the extra 0.05 s carries the
    // clock past that moment so the answer has been heard before the checks below.
    StepSeconds(house->initSeconds + 0.05);
    EXPECT_TRUE(ads->isInitializedNow);
    EXPECT_EQ(house->initializeCalls, 1);
    EXPECT_TRUE(Logged("Google Mobile Ads initialized"));
}

TEST_F(AdsStartTest, WithAdvertsOffNothingReachesTheNetworkAndEveryRequestIsInert) {
    config.AdsEnabled = false;
    ads->Init(config);
    StepSeconds(1);
    EXPECT_FALSE(ads->isInitializedNow);
    EXPECT_EQ(house->initializeCalls, 0);
    // Init() is the one place here that could have started the network, and it has already run
    // with adverts off. Turning the shared flag on again must therefore leave the requests below
    // without a single load, even after 3 s.
    config.AdsEnabled = true;  // a later remote value does not start it
    ads->LoadBannerAd(true);
    ads->LoadInterstitialAd(false);
    ads->ShowInterstitialAd(false);
    ads->LoadRewardedInterstitialAd();
    StepSeconds(3);
    EXPECT_TRUE(house->loads.empty());
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Logged("Ads SDK not initialized"));
}

TEST_F(AdsStartTest, AFailedStartLeavesAdvertsOff) {
    house->failInit = true;
    ads->Init(config);
    StepSeconds(1);
    EXPECT_FALSE(ads->isInitializedNow);
    EXPECT_TRUE(Logged("Google Mobile Ads initialization failed."));
    ads->LoadBannerAd(true);
    StepSeconds(2);
    EXPECT_TRUE(house->loads.empty());
}

TEST_F(AdsStartTest, ThePortalStartEventMarksAdvertsStarted) {
    // With the network's own answer 100 s away and no time stepped, the event is the only thing
    // that can set isInitializedNow.
    house->initSeconds = 100;
    ads->Init(config);
    EXPECT_FALSE(ads->isInitializedNow);
    Vintrel::GameManager::OnCrazySDKInit.Emit();
    EXPECT_TRUE(ads->isInitializedNow);
}

TEST_F(AdsStartTest, TheAdInspectorReportsWhatTheNetworkAnswers) {
    Start();
    ads->OpenAdInspector();
    EXPECT_TRUE(Logged("Opening ad Inspector."));
    StepFrames(2);
    EXPECT_TRUE(Logged("Ad Inspector failed to open with error: The house network has no ad inspector."));
}

// --- Banner ---

TEST_F(AdsBannerTest, ALoadedBannerShowsAtTheTopWhenAskedTo) {
    Start();
    ads->LoadBannerAd(true);
    // Two steps bracket the answer: 0.1 s before loadSeconds nothing is on screen, and 0.2 s
    // later, 0.1 s after it, the banner is.
    StepSeconds(house->loadSeconds - 0.1);
    EXPECT_FALSE(house->BannerShown());
    StepSeconds(0.2);
    EXPECT_TRUE(house->BannerShown());
    ASSERT_EQ(house->LoadsOf(AdsType::Banner), 1);
    EXPECT_EQ(house->loads[0].adUnitId, config.TestBannerID);
    EXPECT_TRUE(Logged("Showing banner view."));
    ads->HideBannerAd();
    EXPECT_FALSE(house->BannerShown());
    ads->LoadBannerAd(true);  // a new load replaces the old view
    // Checked before time is stepped, which proves the old view is destroyed by the request itself
    // and not when the new banner arrives.
    EXPECT_TRUE(Logged("Destroying banner view."));
    StepSeconds(house->loadSeconds + 0.1);
    EXPECT_TRUE(house->BannerShown());
    // For an auto-shown banner the show is reported ahead of the load, so the order of each pair
    // matters. The replaced view adds no event of its own.
    EXPECT_EQ(AdvertEvents(), (std::vector<std::string>{"shown banner", "loaded banner", "hidden banner",
                                                        "shown banner", "loaded banner"}));
}

TEST_F(AdsBannerTest, AFailingBannerIsAskedForThreeTimesAndAShowResetsTheRetries) {
    Start();
    // A budget of 100 is far more than the loads made here, so every load fails until the budget
    // is set to 0.
    house->failLoads = 100;
    ads->LoadBannerAd(true);
    StepSeconds(10);
    EXPECT_EQ(house->LoadsOf(AdsType::Banner), 3) << "the first load and two retries";
    EXPECT_EQ(ads->currentBannerRetries, 2);
    // currentBannerRetries stays at 2 across requests, so this request has no retries left; only a
    // banner that is shown sets the count back to 0.
    ads->LoadBannerAd(true);
    StepSeconds(5);
    EXPECT_EQ(house->LoadsOf(AdsType::Banner), 4) << "at the limit a request gets its one load, no retry";
    house->failLoads = 0;
    ads->LoadBannerAd(true);
    StepSeconds(2);
    EXPECT_TRUE(house->BannerShown());
    EXPECT_EQ(ads->currentBannerRetries, 0);
    house->failLoads = 100;
    ads->LoadBannerAd(true);
    StepSeconds(10);
    // The total adds up as 3 loads for the first request, 1 at the limit, 1 that succeeds and 3
    // after the reset, which makes 8.
    EXPECT_EQ(house->LoadsOf(AdsType::Banner), 8) << "two retries again after the show";
    EXPECT_TRUE(Logged("Banner view failed to load an ad with error : Network error."));
}

TEST_F(AdsBannerTest, AHideBeforeAnyBannerKeepsTheNextOneOffScreenUntilAskedAgain) {
    Start();
    ads->HideBannerAd();
    // With no banner to hide, the wish is kept in this flag. The next automatic show uses it up
    // and clears it, so one early hide suppresses one show and the explicit ShowBannerAd() below
    // works again.
    EXPECT_TRUE(ads->requestedToHideBanner);
    ads->LoadBannerAd(true);
    StepSeconds(house->loadSeconds + 0.1);
    EXPECT_FALSE(house->BannerShown()) << "the remembered hide swallows the show";
    EXPECT_FALSE(ads->requestedToHideBanner);
    ads->ShowBannerAd();
    EXPECT_TRUE(house->BannerShown());
}

TEST_F(AdsBannerTest, ABannerLoadedWithoutAutoShowWaitsForShow) {
    Start();
    ads->LoadBannerAd(false);
    StepSeconds(house->loadSeconds + 0.1);
    EXPECT_FALSE(house->BannerShown());
    ads->ShowBannerAd();
    EXPECT_TRUE(house->BannerShown());
}

// --- Interstitial ---

TEST_F(AdsInterstitialTest, AReadyAdvertShowsAfterOneSecondOfLoaderEvenWhilePaused) {
    config.InterstitialFrequency = 1;
    Start();
    ads->LoadInterstitialAd(false);
    StepSeconds(house->loadSeconds + 0.1);
    ASSERT_TRUE(ads->_interstitialAd);
    // A time scale of 0 stops scaled game time, so the loader's slide and its one-second wait must
    // run on real time; otherwise a paused game would be stuck behind the loader.
    Engine::Time().SetTimeScale(0);
    ads->ShowInterstitialAd(false);
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(LoaderCloseShown()) << "an interstitial's loader has no close button";
    const auto& lines = ads->interstitialLoadingLines;
    // The loader may show whichever line of the list it likes, so the test asks only that the text
    // is one of them.
    EXPECT_NE(std::find(lines.begin(), lines.end(), LoaderLine()), lines.end());
    float startX = LoaderX();
    EXPECT_LT(startX, -500) << "slides in from the left";
    StepSeconds(0.35);
    EXPECT_FLOAT_EQ(LoaderX(), 0);
    // Counted from the request, this reaches 0.85 s with no advert yet; the next step reaches 1.05
    // s, past the one-second mark. By 1.4 s the loader has left.
    StepSeconds(0.5);
    EXPECT_FALSE(house->Presenting());
    StepSeconds(0.2);
    EXPECT_TRUE(house->Presenting());
    StepSeconds(0.35);
    EXPECT_FALSE(LoaderShown()) << "the loader slides out right after the show";
    StepSeconds(house->closeAfterSeconds);
    CloseAdvert();
    EXPECT_FALSE(house->Presenting());
    StepFrames(1);  // the network's events reach the game at the next frame start
    EXPECT_EQ(AdvertEvents(),
              (std::vector<std::string>{"loaded interstitial", "shown interstitial", "closed interstitial"}));
}

TEST_F(AdsInterstitialTest, WithoutAReadyAdvertTheLoaderWaitsTwoSecondsForALoad) {
    config.InterstitialFrequency = 1;
    // Without a gap between adverts, the second request below is not held back by the first advert
    // shown a few seconds earlier.
    config.timeBTWInterstitials = 0;
    Start();
    ads->ShowInterstitialAd(false);  // loads in 1 s: shown at 2 s
    StepSeconds(1.9);
    EXPECT_FALSE(house->Presenting());
    StepSeconds(0.2);
    EXPECT_TRUE(house->Presenting());
    StepSeconds(house->closeAfterSeconds + 0.1);
    CloseAdvert();

    house->loadSeconds = 3;  // too slow: nothing shown, the late advert waits for the next request
    ads->ShowInterstitialAd(false);
    // The loader gives up at 2 s and has slid out by 2.5 s. One more second reaches 3.5 s, after
    // the slow load has answered at 3 s.
    StepSeconds(2.5);
    EXPECT_FALSE(house->Presenting());
    EXPECT_FALSE(LoaderShown());
    StepSeconds(1);
    ASSERT_TRUE(ads->_interstitialAd && ads->_interstitialAd->CanShowAd());
    ads->ShowInterstitialAd(false);
    StepSeconds(1.05);
    EXPECT_TRUE(house->Presenting());
    // Three requests need only two loads, because the last one shows the late advert instead of
    // asking for another. That is also why it appears after one second of loader and not two.
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 2);
}

TEST_F(AdsInterstitialTest, PacingFollowsTheFrequencyAndTheGapBetweenAdverts) {
    struct Step {
        double at;  // seconds since the first request
        bool shown;
    };
    // With frequency 3, the advert at 0 is followed by two held requests at 5 and 10, and the
    // third at 15 shows. With frequency 2 and gap 20, the request at 10 satisfies the count but
    // not the gap, so the next advert comes at 25.
    struct Case {
        int frequency;
        float gap;
        std::vector<Step> steps;
    } cases[] = {
        // Every request: two scene changes in a row each show one.
        {1, 0, {{0, true}, {5, true}}},
        // The first request, then every second one after a shown advert.
        {2, 0, {{0, true}, {5, false}, {10, true}, {15, false}, {20, true}}},
        {3, 0, {{0, true}, {5, false}, {10, false}, {15, true}}},
        // Every request, but 10 s apart at least.
        {1, 10, {{0, true}, {5, false}, {12, true}}},
        // Both limits: the count and the gap must each be met.
        {2, 20, {{0, true}, {5, false}, {10, false}, {25, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frequency " + std::to_string(c.frequency) + " gap " + std::to_string(c.gap));
        // The manager carries its pacing state from one request to the next, so each case needs a
        // new fixture. Start() must come after the case's config values are set on it.
        TearDown();
        SetUp();
        config.InterstitialFrequency = c.frequency;
        config.timeBTWInterstitials = c.gap;
        Start();
        double start = Engine::Time().RealTimeSinceStart();
        for (const Step& s : c.steps) {
            // Steps to an absolute time, so the seconds spent inside a round do not shift the
            // schedule: a held request at 5 ends at 7.1, and 2.9 s remain until 10. A round has to
            // finish before the next step's time.
            StepSeconds(start + s.at - Engine::Time().RealTimeSinceStart());
            ads->ShowInterstitialAd(false);
            StepSeconds(2.1);
            EXPECT_EQ(house->Presenting(), s.shown) << "request at " << s.at;
            if (house->Presenting()) {
                StepSeconds(house->closeAfterSeconds);
                CloseAdvert();
            }
        }
    }
}

TEST_F(AdsInterstitialTest, TheShippedPacingShowsAtMostOneInterstitialEveryThreeMinutesHoweverOftenThePlayerRestarts) {
    auto table = Engine::Assets::LoadJson("tables/adverts.json");
    ASSERT_TRUE(table);
    ASSERT_TRUE(config.Overwrite(table->dump()));
    Start();
    // 35 minutes of a player who restarts every 20 s, each restart a scene change flagged for an advert.
    constexpr float Dt = 1.0f / 30.0f;
    std::vector<double> shown;
    double start = Engine::Time().RealTimeSinceStart();
    // One request every 20 s for 2100 s gives 105 requests, the last at 2080 s. Frames of 1/30 s
    // are used throughout.
    for (double at = 0; at < 35 * 60; at += 20) {
        StepSeconds(start + at - Engine::Time().RealTimeSinceStart(), Dt);
        ads->ShowInterstitialAd(false);
        StepSeconds(2.1, Dt);
        if (house->Presenting()) {
            // Keeps the time of the request, not of the show, so the gaps compared below are
            // multiples of 20 s.
            shown.push_back(at);
            StepSeconds(house->closeAfterSeconds, Dt);
            CloseAdvert();
        }
    }
    // The lower bound catches a table so strict that it would meet the three-minute rule by
    // showing next to nothing.
    EXPECT_GE(shown.size(), 5u) << "adverts still run";
    // With 180 s between adverts, 11 gaps fit into the 2080 s from first to last request, which
    // allows 12 adverts.
    EXPECT_LE(shown.size(), 12u);
    for (size_t k = 1; k < shown.size(); ++k)
        EXPECT_GE(shown[k] - shown[k - 1], 180) << "adverts " << k << " and " << k + 1;
}

TEST_F(AdsInterstitialTest, UntilAnAdvertHasBeenShownNoRequestIsHeldBack) {
    config.InterstitialFrequency = 3;
    config.timeBTWInterstitials = 60;
    Start();
    // The three empty answers take about 0.6 s in all, well inside the loader's two-second wait,
    // so the budget is spent before the second request and its load finds an advert.
    house->noFillLoads = 3;  // the first request's load and both retries find nothing
    house->loadSeconds = 0.2f;
    ads->ShowInterstitialAd(false);
    StepSeconds(2.1);
    EXPECT_FALSE(house->Presenting());
    // Only 2.1 s have passed and this is just the second request, so frequency 3 and the 60 s gap
    // would both hold it back if the empty first attempt counted as an advert.
    ads->ShowInterstitialAd(false);  // the next flagged scene change tries again
    StepSeconds(2.1);
    EXPECT_TRUE(house->Presenting());
}

TEST_F(AdsInterstitialTest, AFailingInterstitialIsRetriedTwiceThenTheLoaderSimplyCloses) {
    config.InterstitialFrequency = 1;
    Start();
    house->failLoads = 100;
    house->loadSeconds = 0.2f;
    ads->ShowInterstitialAd(false);
    // Three loads of 0.2 s end long before the two-second wait does; the rest of the 3 s covers
    // that wait and the slide out.
    StepSeconds(3);
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 3);
    EXPECT_FALSE(house->Presenting());
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Logged("Interstitial ad failed to load an ad with error : Network error."));
}

TEST_F(AdsInterstitialTest, AnAdBlockStillSlidesTheLoaderButShowsNothing) {
    config.InterstitialFrequency = 1;
    ads->hasAdBlock = true;
    Start();
    ads->ShowInterstitialAd(false);
    StepSeconds(0.5);
    EXPECT_TRUE(LoaderShown());
    StepSeconds(2);
    EXPECT_FALSE(house->Presenting());
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(Logged("Showing interstitial ad."));
}

TEST_F(AdsInterstitialTest, AShownInterstitialIsReplacedByTheNextLoad) {
    config.InterstitialFrequency = 1;
    config.timeBTWInterstitials = 0;
    Start();
    ads->LoadInterstitialAd(false);
    StepSeconds(1.1);
    auto first = ads->_interstitialAd;
    ads->LoadInterstitialAd(false);
    // While the held advert can still be shown, a load request does nothing, so the count stays at
    // 1.
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 1) << "a ready advert stays";
    ads->ShowInterstitialAd(false);
    StepSeconds(1.1 + house->closeAfterSeconds);
    CloseAdvert();
    ads->LoadInterstitialAd(false);
    // Once shown, the advert no longer counts as ready, so this request destroys it and loads a
    // fresh one.
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 2);
    EXPECT_TRUE(Logged("Destroying interstitial ad."));
}

}  // namespace
