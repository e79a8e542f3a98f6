/*
 * Checks the advert settings record: the values the shipped table gives, the choice between test
 * and production ids, and overwriting from remote JSON. The tests work on plain AdsData values,
 * with no advert manager or network. Several expectations rest on the record's built-in defaults,
 * such as two banner retries and test mode on.
 */
#include <gtest/gtest.h>

#include "ads/AdsData.h"
#include "support/EngineFixture.h"

using Vintrel::AdsData;
using Vintrel::AdsType;

namespace {

class AdsDataTest : public TestSupport::EngineTest {};

TEST_F(AdsDataTest, TheAdvertsTableGivesTheConfiguredValues) {
    AdsData table;
    table.NumberOfBannerRetries = -1;  // proves the table sets it
    Engine::FromJsonInPlace(Engine::LoadDataAssetJson("tables/adverts.json"), table);
    // An untouched record supplies the expected test ids, so they are not spelled out again here.
    AdsData defaults;
    EXPECT_TRUE(table.AdsEnabled);
    EXPECT_TRUE(table.TestMode) << "no production ids ship in the table";
    EXPECT_EQ(table.TestBannerID, defaults.TestBannerID);
    EXPECT_EQ(table.TestRewardedInterstitialID, defaults.TestRewardedInterstitialID);
    EXPECT_EQ(table.NumberOfBannerRetries, 2);
    EXPECT_EQ(table.NumberOfInterstitialRetries, 2);
    EXPECT_EQ(table.InterstitialFrequency, 2);
    EXPECT_FLOAT_EQ(table.timeBTWInterstitials, 180.0f) << "at most one interstitial every 3 minutes";
    EXPECT_EQ(table.RewardCoins, 150);
}

TEST_F(AdsDataTest, GetAdIdPicksTestOrProductionIdsPerKind) {
    AdsData d;
    d.BannerID = "prod/banner";
    d.InterstitialID = "prod/inter";
    d.RewardedID = "prod/rewarded";
    d.RewardedInterstitialID = "prod/ri";
    struct Case {
        AdsType kind;
        std::string test, production;
    } cases[] = {
        {AdsType::Banner, "ca-app-pub-3940256099942544/6300978111", "prod/banner"},
        {AdsType::Interstitial, "ca-app-pub-3940256099942544/1033173712", "prod/inter"},
        {AdsType::Rewarded, "ca-app-pub-3940256099942544/5224354917", "prod/rewarded"},
        {AdsType::RewardedInterstitial, "ca-app-pub-3940256099942544/5354046379", "prod/ri"},
    };
    for (const Case& c : cases) {
        // The same record is switched back and forth, which shows that the id is chosen at the
        // time of the call.
        d.TestMode = true;
        EXPECT_EQ(d.GetAdID(c.kind, ""), c.test) << Vintrel::AdsTypeName(c.kind);
        EXPECT_EQ(d.GetAdID(c.kind, "shop"), c.test) << "the location changes nothing";
        d.TestMode = false;
        EXPECT_EQ(d.GetAdID(c.kind, ""), c.production) << Vintrel::AdsTypeName(c.kind);
    }
    // A kind that matches none of the cases gives an empty id. TestMode is still false here from
    // the last pass.
    EXPECT_EQ(d.GetAdID(static_cast<AdsType>(7), ""), "");
}

TEST_F(AdsDataTest, RemoteJsonOverwritesOnlyTheKeysItHolds) {
    AdsData d;
    // Set to something other than the default, so that a reset of the absent key would show.
    d.BannerID = "kept";
    // The unknown key must not make the call fail.
    ASSERT_TRUE(d.Overwrite(R"({"AdsEnabled": false, "NumberOfBannerRetries": 5, "timeBTWInterstitials": 3.5,
                               "InterstitialFrequency": 1, "UnknownKey": 1})"));
    EXPECT_FALSE(d.AdsEnabled);
    EXPECT_EQ(d.NumberOfBannerRetries, 5);
    EXPECT_FLOAT_EQ(d.timeBTWInterstitials, 3.5f);
    EXPECT_EQ(d.InterstitialFrequency, 1);
    EXPECT_EQ(d.BannerID, "kept");
    EXPECT_TRUE(d.TestMode);
    // An empty object is valid input: the call succeeds and the earlier 5 stays.
    EXPECT_TRUE(d.Overwrite("{}"));
    EXPECT_EQ(d.NumberOfBannerRetries, 5);
}

TEST_F(AdsDataTest, AnUnusableRemoteValueChangesNothing) {
    const char* bad[] = {"", "not json", "[1, 2]", "42",
                         // a good key before a wrongly typed one must not stick
                         R"({"NumberOfBannerRetries": 9, "TestMode": "yes"})"};
    for (const char* text : bad) {
        // A fresh record for each text, so one bad input cannot affect the check of the next. In
        // the last text a retry count of 9 would show a partial overwrite.
        AdsData d;
        EXPECT_FALSE(d.Overwrite(text)) << text;
        EXPECT_EQ(d.NumberOfBannerRetries, 2) << text;
        EXPECT_TRUE(d.TestMode) << text;
    }
}

}  // namespace
