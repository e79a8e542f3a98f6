/*
 * Boots the game headless and checks how the game manager, the advert manager and the house
 * network act together. The saved player and the cached remote values must be written before
 * BootAndSettle, because start-up reads them; that call also fills ads and house, which the tests
 * use from then on. Tests then step time by hand and judge the result by the network's counters
 * and the trace records.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "core/FirebaseData.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "services/FbRemoteConfig.h"
#include "support/HeadlessGame.h"

using Vintrel::AdsManager;
using Vintrel::AdsType;
using Vintrel::GameManager;

namespace {

// The adverts as the booted game starts them: configuration from the adverts table and the
// cached remote value "ads_data", the player's own switch, and interstitials at scene changes.
class AdsGameTest : public TestSupport::HeadlessGame {
protected:
    /// The cached cloud record with "ads_data" set to `adsJson`, as a last run left it.
    void CacheRemoteAdsData(const std::string& adsJson) {
        // Starts from the shipped cloud table, so the other remote values stay as shipped.
        Vintrel::FirebaseData fb;
        Engine::FromJsonInPlace(Engine::LoadDataAssetJson("tables/cloud.json"), fb);
        // Replaces the value of an existing pair and adds none, so the table has to carry the key.
        for (auto& pair : fb.firebaseRemoteConfigData.stringValues)
            if (pair.key == "ads_data") pair.value = adsJson;
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "fbData", fb));
    }
    // Saves a player whose tutorial is over, with the player's own advert switch set as asked.
    // Call it before booting.
    void ReturningPlayer(bool adsEnabled) {
        Vintrel::PlayerData p;
        p.Tutorial = false;
        p.AdsEnabled = adsEnabled;
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", p));
    }
    void BootAndSettle() {
        ASSERT_TRUE(Boot());
        // Gives start-up time to bring the adverts up before the pointers are fetched and the
        // tests look at them.
        StepSeconds(1);
        ASSERT_NE(GameManager::i, nullptr);
        ads = GameManager::i->ads.Get();
        ASSERT_NE(ads, nullptr);
        house = ads->houseNetwork.Get();
        ASSERT_NE(house, nullptr);
    }
    int AdvertRecords(const std::string& event, const std::string& kind) const {
        int n = 0;
        // Each comparison adds 0 or 1, so n ends as the number of records matching both event and
        // kind.
        for (const Engine::Json& r : TraceOf("advert")) n += r["event"] == event && r["kind"] == kind;
        return n;
    }
    AdsManager* ads = nullptr;
    Vintrel::HouseAdNetwork* house = nullptr;
};

TEST_F(AdsGameTest, StartUpStartsTheAdvertsWithTheGameManagersSharedRecord) {
    ReturningPlayer(true);
    BootAndSettle();
    GameManager& gm = *GameManager::i;
    // Compares addresses, not contents: later changes to the game manager's record reach the
    // advert manager without another Init, and tests below rely on that.
    EXPECT_EQ(ads->data, &gm.AdData.value);
    EXPECT_TRUE(ads->isInitializedNow);
    EXPECT_TRUE(gm.CanShowAds());
    EXPECT_EQ(house->initializeCalls, 1);
    EXPECT_TRUE(house->loads.empty()) << "nothing is loaded at start-up";
    EXPECT_EQ(gm.AdData->InterstitialFrequency, 2) << "from the adverts table";
}

TEST_F(AdsGameTest, TheCachedRemoteValueOverwritesTheTableBeforeTheAdvertsStart) {
    ReturningPlayer(true);
    // 4 and 1 both differ from the table's 2, so the overwrite is visible; the interstitial
    // retries are left out on purpose to show the table's 2 surviving.
    CacheRemoteAdsData(R"({"NumberOfBannerRetries": 4, "InterstitialFrequency": 1, "TestMode": true})");
    BootAndSettle();
    GameManager& gm = *GameManager::i;
    EXPECT_EQ(gm.AdData->NumberOfBannerRetries, 4);
    EXPECT_EQ(gm.AdData->InterstitialFrequency, 1);
    EXPECT_EQ(gm.AdData->NumberOfInterstitialRetries, 2) << "keys absent keep the table's value";
    EXPECT_TRUE(ads->isInitializedNow);
}

TEST_F(AdsGameTest, AdvertsSwitchedOffRemotelyOrByThePlayerNeverStart) {
    // Each case turns off one switch and leaves the other on, so either one alone must be enough.
    // The "{}" of the second case changes nothing remotely.
    struct Case {
        const char* what;
        bool playerAds;
        const char* remote;
    } cases[] = {
        {"remote switch", true, R"({"AdsEnabled": false})"},
        {"player's switch", false, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp once and will run TearDown at the end, so this order
        // keeps the pairs matched while each case gets a fresh game.
        TearDown();
        SetUp();
        ReturningPlayer(c.playerAds);
        CacheRemoteAdsData(c.remote);
        BootAndSettle();
        EXPECT_FALSE(GameManager::i->AdData->AdsEnabled);
        EXPECT_EQ(house->initializeCalls, 0);
        EXPECT_FALSE(GameManager::i->CanShowAds());
        // Requests made while adverts are off must be ignored; the three seconds that follow leave
        // room for a delayed load to show up.
        GameManager::i->LoadBannerAd();
        GameManager::i->ShowInterstitialAd(true);
        StepSeconds(3);
        EXPECT_TRUE(house->loads.empty());
    }
}

TEST_F(AdsGameTest, RemoteValuesArrivingLaterOverwriteTheSharedRecordAgain) {
    ReturningPlayer(true);
    BootAndSettle();
    GameManager& gm = *GameManager::i;
    ASSERT_NE(Vintrel::FbRemoteConfig::configData, nullptr);
    // Edits the live remote values in place; the record takes them over when the event below is
    // emitted.
    for (auto& pair : Vintrel::FbRemoteConfig::configData->stringValues)
        if (pair.key == "ads_data") pair.value = R"({"AdsEnabled": false, "RewardCoins": 300})";
    Vintrel::FbRemoteConfig::OnRemoteConfigInitialized.Emit(false);
    EXPECT_FALSE(gm.AdData->AdsEnabled);
    EXPECT_EQ(ads->data->RewardCoins, 300) << "the advert manager reads the same record";
    EXPECT_FALSE(gm.CanShowAds());
    int failed = 0;
    // No time is stepped before the check, so the failure callback has to run within the call
    // itself.
    gm.GiveReward(nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "the next request sees adverts off";
}

TEST_F(AdsGameTest, TheFirstFlaggedSceneChangeShowsAnInterstitialAndAfterThatEverySecondOne) {
    ReturningPlayer(true);
    BootAndSettle();
    StepSeconds(4);  // the title scene is up
    GameManager& gm = *GameManager::i;
    ASSERT_EQ(gm.AdData->InterstitialFrequency, 2) << "the table's pacing";
    // The shipped minimum gap between adverts (minutes) is tested on its own; here only the count.
    gm.AdData->timeBTWInterstitials = 0;  // the advert manager reads the shared record
    // First request: nothing is loaded yet, so the advert is loaded and shown within this one
    // scene change, which makes one load.
    gm.LoadScene(gm.titleScene, true, 0, true);
    StepSeconds(2.1);
    EXPECT_TRUE(house->Presenting()) << "loaded within the loader's two seconds and shown";
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 1);
    // The advert has to play this long before it can be closed.
    StepSeconds(house->closeAfterSeconds);
    house->CloseAdvert();
    StepFrames(1);  // the network's events reach the game at the next frame start
    EXPECT_EQ(AdvertRecords("closed", "interstitial"), 1);

    StepSeconds(12);
    // Second request: an advert is loaded, which makes two loads, but none is shown.
    gm.LoadScene(gm.titleScene, true, 0, true);
    StepSeconds(2.5);
    EXPECT_FALSE(house->Presenting()) << "the first request since the shown one only readies an advert";
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 2);
    StepSeconds(10);
    // Third request: the advert loaded by the second one is shown. With a frequency of 2, requests
    // one and three show and request two does not.
    gm.LoadScene(gm.titleScene, true, 0, true);
    StepSeconds(1.1);
    EXPECT_TRUE(house->Presenting()) << "the readied advert after one second of loader";
    EXPECT_EQ(AdvertRecords("shown", "interstitial"), 2);
    StepSeconds(house->closeAfterSeconds);
    house->CloseAdvert();
    StepFrames(1);
    EXPECT_EQ(AdvertRecords("closed", "interstitial"), 2);
    StepSeconds(4);
    EXPECT_EQ(ScenesLoaded().back(), "Title");
}

TEST_F(AdsGameTest, TheLoadingScreenSoundsWhenItComesUpForAnAdvertAndWhenItGoes) {
    ReturningPlayer(true);
    BootAndSettle();
    StepSeconds(4);
    // Counts the "loading" clips in the trace and checks the source and output of each one as it
    // goes.
    auto loadingSounds = [this] {
        int n = 0;
        for (const Engine::Json& r : TraceOf("sound"))
            if (r["clip"] == "loading") {
                EXPECT_EQ(r["source"], "LoadingSound");
                EXPECT_EQ(r["output"], "FX");
                ++n;
            }
        return n;
    };
    // The title scene came up during the wait above, so zero here is the baseline for the counts
    // of 1 and 2 below.
    EXPECT_EQ(loadingSounds(), 0) << "a plain scene change is silent";
    GameManager& gm = *GameManager::i;
    gm.LoadScene(gm.titleScene, true, 0, true);
    StepFrames(1);
    EXPECT_EQ(loadingSounds(), 1) << "the screen comes up for the advert moment";
    // Called directly, so the closing sound can be checked without waiting for the advert to run.
    gm.ShowLoading(false);
    StepFrames(1);
    EXPECT_EQ(loadingSounds(), 2) << "and goes";
}

TEST_F(AdsGameTest, TheGameManagersWrappersReachTheAdvertManager) {
    ReturningPlayer(true);
    BootAndSettle();
    GameManager& gm = *GameManager::i;
    gm.LoadBannerAd();
    // The small margin takes the clock past the end of the load; the waits below use the same one.
    StepSeconds(house->loadSeconds + 0.1);
    EXPECT_TRUE(house->BannerShown());
    gm.HideBanner();
    EXPECT_FALSE(house->BannerShown());
    EXPECT_EQ(house->LoadsOf(AdsType::RewardedInterstitial), 1) << "hiding the banner readies a rewarded interstitial";
    gm.LoadInterstitialAd();
    EXPECT_EQ(house->LoadsOf(AdsType::Interstitial), 1);
    gm.UpdateRewardedAdViewStatus(true);
    EXPECT_TRUE(ads->justWatchedRewarded);
    // Lets the rewarded interstitial that HideBanner started loading finish, so that it is ready
    // for the show below.
    StepSeconds(house->loadSeconds + 0.1);
    int rewarded = 0;
    gm.ShowRewardedInterstitial([&] { ++rewarded; }, nullptr, "Bonus", "Watch for a bonus");
    // The wait takes in the network's own reward time, since the callback is due only once the
    // advert has played that long.
    StepSeconds(5.05 + house->rewardAfterSeconds);
    EXPECT_EQ(rewarded, 1);
}

}  // namespace
