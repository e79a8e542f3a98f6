/*
 * Repeats the main advert flows with the house network calling back from a thread of its own, and
 * checks that the game hears everything on the thread that steps the frames. Callbacks leave a
 * named note together with the thread they ran on, and the event log gives the overall order.
 * Retries and the consent flag carried by each load are checked in the same setup.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AdsFixture.h"
#include "core/PrivacyConsent.h"

using Vintrel::AdsType;

namespace {

// The house network calling back from its own thread, as a platform SDK does: what the game
// hears still arrives on the game thread, in the order the network raised it.
class AdsWorkerThreadTest : public TestSupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // Set after the base SetUp(), which provides house, and before the tests call Start(), so
        // that even the answer to the start comes from the worker.
        house->callFromWorker = true;
        game = std::this_thread::get_id();
    }
    void Note(const std::string& what) {
        heard.push_back(what);
        if (std::this_thread::get_id() != game) offThread.push_back(what);
    }
    std::thread::id game;
    std::vector<std::string> heard, offThread;
};

TEST_F(AdsWorkerThreadTest, RewardsAndFailuresArriveOnTheGameThreadInOrder) {
    Start();
    EXPECT_TRUE(ads->isInitializedNow);

    ads->LoadRewardedAd([this] { Note("reward 1"); }, [this] { Note("fail 1"); });
    StepSeconds(house->loadSeconds + 0.05);
    ASSERT_TRUE(house->Presenting());
    StepSeconds(house->rewardAfterSeconds + 0.1);
    CloseAdvert();
    StepSeconds(0.5);

    house->failLoads = 1;
    ads->LoadRewardedAd([this] { Note("reward 2"); }, [this] { Note("fail 2"); });
    // Covers the load and the 2 s the failure message stands before the callback runs.
    StepSeconds(house->loadSeconds + 2.1);

    ads->LoadRewardedInterstitialAd();
    StepSeconds(house->loadSeconds + 0.05);
    ads->CheckAndShowRI([this] { Note("reward 3"); }, [this] { Note("fail 3"); }, "", "");
    StepSeconds(5.1);
    ASSERT_TRUE(house->Presenting());
    StepSeconds(house->rewardAfterSeconds + 0.1);
    CloseAdvert();
    StepSeconds(house->loadSeconds + 0.1);  // the next rewarded interstitial is loaded at once

    // Each note names its request, so a doubled call, a call to both callbacks or one meant for
    // another request breaks the equality.
    EXPECT_EQ(heard, (std::vector<std::string>{"reward 1", "fail 2", "reward 3"}));
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(offThread.empty()) << offThread.front();
    EXPECT_EQ(AdvertEvents(),
              (std::vector<std::string>{"loaded rewarded", "shown rewarded", "rewarded rewarded", "closed rewarded",
                                        "load_failed rewarded", "loaded rewarded_interstitial",
                                        "shown rewarded_interstitial", "rewarded rewarded_interstitial",
                                        "closed rewarded_interstitial", "loaded rewarded_interstitial"}));
}

TEST_F(AdsWorkerThreadTest, BannerAndInterstitialRetriesRunOnTheGameThreadToo) {
    Start();
    // The banner's three loads use up three failures and the interstitial's first two loads the
    // rest, so the third interstitial load succeeds and ends the retries.
    house->failLoads = 5;
    ads->LoadBannerAd(true);
    StepSeconds(4 * house->loadSeconds);
    EXPECT_EQ(house->LoadsOf(AdsType::Banner), 3) << "the first load and two retries";
    ads->LoadInterstitialAd(false);
    StepSeconds(4 * house->loadSeconds);
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 3);
}

TEST_F(AdsWorkerThreadTest, EveryRequestCarriesThePlayersAdvertAnswer) {
    struct Case {
        // An unasked player counts as not having agreed. That case must come first, because
        // nothing in the loop takes back an answer once it is set.
        bool asked, personalised;
        bool expectNonPersonalised;
    } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
    Start();
    for (const Case& c : cases) {
        if (c.asked) Vintrel::PrivacyConsent::Set(c.personalised, true);
        size_t before = house->loads.size();
        // An interstitial or rewarded interstitial still ready from the last round is not loaded again.
        ads->LoadBannerAd(false);
        ads->LoadInterstitialAd(false);
        ads->LoadRewardedInterstitialAd();
        ads->LoadRewardedAd(nullptr, nullptr);
        StepSeconds(house->loadSeconds + 0.1);
        // The first round makes four loads. Later rounds make at least the banner and rewarded
        // ones, as those are requested afresh each time.
        ASSERT_GE(house->loads.size(), before + 2);
        for (size_t k = before; k < house->loads.size(); ++k)
            EXPECT_EQ(house->loads[k].nonPersonalized, c.expectNonPersonalised)
                << "asked " << c.asked << " personalised " << c.personalised << " "
                << Vintrel::AdsTypeName(house->loads[k].kind);
        ads->DestroyRewardedAd();
        StepSeconds(3);
    }
}

}  // namespace
