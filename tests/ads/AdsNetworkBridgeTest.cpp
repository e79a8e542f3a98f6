/*
 * Puts a network answered by hand in place of the house network, to check how the manager handles
 * answers given in an exact order. Load requests park their callbacks in a queue, and Answer()
 * runs the oldest one with an advert, an error or neither. The manager acts on an answer only at
 * the next frame start, so each Answer() is followed by StepFrames(1) before anything is checked.
 * The fixture installs this network before Init(), because the start request has to reach it as
 * well.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"

using Vintrel::AdError;
using Vintrel::AdsType;
using Vintrel::FullScreenAd;
using Vintrel::FullScreenLoadCallback;

namespace {

/// A network the test answers by hand, standing in for a platform bridge: it proves the
/// manager relies on the interface alone, and reaches answers the house network never gives.
class ScriptedNetwork : public Vintrel::IAdNetwork {
public:
    // An advert that only counts its shows. It does not call the reward callback, and Destroy()
    // merely makes it unshowable, so a test can keep its own pointer and inspect it afterwards.
    struct Ad : FullScreenAd {
        bool showable = true;
        int shows = 0;
        bool CanShowAd() const override { return showable; }
        void Show(std::function<void()>) override { ++shows; }
        void Destroy() override { showable = false; }
        std::string GetResponseInfo() const override { return "scripted"; }
    };
    void SetRaiseAdEventsOnMainThread(bool) override {}
    void Initialize(std::function<void(const Vintrel::InitializationStatus*)> done) override {
        // The status lives on this call's stack, so the pointer is valid only until done returns.
        // The answer comes from inside Init() itself, with no delay.
        Vintrel::InitializationStatus status{"scripted"};
        done(&status);
    }
    void OpenAdInspector(std::function<void(const AdError*)> done) override { done(nullptr); }
    std::shared_ptr<Vintrel::BannerView> CreateBannerView(const std::string&, Vintrel::AdSize,
                                                          Vintrel::AdPosition) override {
        // No test here asks for a banner, so there is no view to hand out.
        return nullptr;
    }
    void LoadInterstitialAd(const std::string&, const Vintrel::AdRequest&, FullScreenLoadCallback done) override {
        pending.push_back({AdsType::Interstitial, std::move(done)});
    }
    void LoadRewardedAd(const std::string&, const Vintrel::AdRequest&, FullScreenLoadCallback done) override {
        pending.push_back({AdsType::Rewarded, std::move(done)});
    }
    void LoadRewardedInterstitialAd(const std::string&, const Vintrel::AdRequest&,
                                    FullScreenLoadCallback done) override {
        pending.push_back({AdsType::RewardedInterstitial, std::move(done)});
    }
    /// Answers the oldest load.
    void Answer(std::shared_ptr<FullScreenAd> ad, const AdError* error) {
        // A fatal assertion leaves only this function, so after a failure here the calling test
        // still goes on to its next line.
        ASSERT_FALSE(pending.empty());
        // The callback is moved out and its entry erased before it runs, so a load requested from
        // inside it can append to pending without touching the callback being executed.
        FullScreenLoadCallback done = std::move(pending.front().done);
        pending.erase(pending.begin());
        done(std::move(ad), error);
    }
    struct Pending {
        AdsType kind;
        FullScreenLoadCallback done;
    };
    std::vector<Pending> pending;
};

class AdsNetworkBridgeTest : public TestSupport::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // The base SetUp() has to run first because it provides ads, and the network must be
        // exchanged before Init(), which starts whichever network is set.
        ads->SetNetwork(network);
        ads->Init(config);
        StepFrames(1);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can rely on
        // a started manager.
        ASSERT_TRUE(ads->isInitializedNow) << "the scripted network starts at once, its answer heard next frame";
    }
    std::shared_ptr<ScriptedNetwork> network = std::make_shared<ScriptedNetwork>();
};

TEST_F(AdsNetworkBridgeTest, ALoadedRewardedAdvertThatCannotBeShownFailsLikeAFailedLoad) {
    int rewarded = 0, failed = 0;
    ads->LoadRewardedAd([&] { ++rewarded; }, [&] { ++failed; });
    ASSERT_EQ(network->pending.size(), 1u);
    EXPECT_TRUE(house->loads.empty()) << "the house network is out of the way";
    auto stale = std::make_shared<ScriptedNetwork::Ad>();
    // This advert arrives without an error yet refuses to be shown, so the manager must ask
    // CanShowAd() and not trust a non-null pointer alone.
    stale->showable = false;
    network->Answer(stale, nullptr);
    StepFrames(1);  // heard at the next frame start
    EXPECT_TRUE(Logged("Rewarded ad is not ready yet."));
    EXPECT_EQ(LoaderLine(), "Please try again later!");
    EXPECT_EQ(stale->shows, 0);
    // The message stands for 2 s before the failure callback runs, and the loader slides out after
    // that.
    StepSeconds(2.1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded, 0);
    StepSeconds(0.35);
    EXPECT_FALSE(LoaderShown()) << "slid out after the failure";
}

TEST_F(AdsNetworkBridgeTest, AnInterstitialLoadWithNeitherAdvertNorErrorIsRetried) {
    ads->LoadInterstitialAd(false);
    network->Answer(nullptr, nullptr);
    StepFrames(1);  // heard at the next frame start
    EXPECT_TRUE(Logged("Unexpected error: Interstitial load event fired with null ad and null error."));
    // Answer() removed the first entry, so the one entry here is the retry. An answer with neither
    // advert nor error therefore uses up a retry just as an error does.
    ASSERT_EQ(network->pending.size(), 1u) << "retried at once";
    AdError error{2, "Network error."};
    network->Answer(nullptr, &error);
    StepFrames(1);  // heard at the next frame start
    ASSERT_EQ(network->pending.size(), 1u) << "second retry";
    network->Answer(nullptr, &error);
    StepFrames(1);  // heard at the next frame start
    EXPECT_TRUE(network->pending.empty()) << "two retries, then no more";
    EXPECT_EQ(ads->currentInterstitialRetries, 2);
}

TEST_F(AdsNetworkBridgeTest, AnAutoShownInterstitialShowsWhenItArrives) {
    config.InterstitialFrequency = 1;
    ads->LoadInterstitialAd(true);
    auto ad = std::make_shared<ScriptedNetwork::Ad>();
    network->Answer(ad, nullptr);
    StepFrames(1);  // heard at the next frame start
    EXPECT_TRUE(LoaderShown()) << "the interstitial routine runs";
    // With the advert already in hand, the loader runs for one second before the show, the same as
    // for a requested interstitial.
    StepSeconds(1.05);
    EXPECT_EQ(ad->shows, 1);
    EXPECT_TRUE(Logged("Showing interstitial ad."));
}

}  // namespace
