/*
 * Checks the key-value lists of the two Firebase records and the dictionaries built from them. A
 * dictionary getter fills a map from its list, while the single-value setters and getters work on
 * one key at a time. Keys can repeat in a list, and the first pair with a key is the one that
 * counts for the dictionary and for a setter alike.
 */
#include <gtest/gtest.h>

#include "core/FirebaseAnalyticsData.h"
#include "core/FirebaseRemoteConfigData.h"

using Vintrel::FirebaseAnalyticsData;
using Vintrel::FirebaseRemoteConfigData;

namespace {

// "message" appears twice, at positions 0 and 2, so the tests can tell first-wins from last-wins.
FirebaseRemoteConfigData Record() {
    FirebaseRemoteConfigData r;
    r.stringValues = {{"message", "first"}, {"version_number", "1.0"}, {"message", "second"}};
    r.intValues = {{"level_cap", 40}};
    r.floatValues = {{"ad_gap", 2.5f}};
    r.boolValues = {{"force_update", true}};
    return r;
}

TEST(FirebaseRemoteConfigDataTest, DictionariesCopyEveryPairAndTheFirstOfAKeyWins) {
    FirebaseRemoteConfigData r = Record();
    auto& strings = r.GetStringValuesDictionary();
    EXPECT_EQ(&strings, &r.stringValuesDictionary);
    EXPECT_EQ(strings, (std::map<std::string, std::string>{{"message", "first"}, {"version_number", "1.0"}}));
    EXPECT_EQ(r.GetIntValuesDictionary().at("level_cap"), 40);
    EXPECT_FLOAT_EQ(r.GetFloatValuesDictionary().at("ad_gap"), 2.5f);
    EXPECT_TRUE(r.GetBoolValuesDictionary().at("force_update"));

    FirebaseAnalyticsData a;
    a.userProperties = {{"cohort", "spring"}, {"store", "play"}};
    EXPECT_EQ(a.GetUserPropertiesDictionary(),
              (std::map<std::string, std::string>{{"cohort", "spring"}, {"store", "play"}}));
}

TEST(FirebaseRemoteConfigDataTest, SettersOverwriteTheFirstPairAndNeverAddOne) {
    FirebaseRemoteConfigData r = Record();
    r.SetStringValue("message", "fetched");
    r.SetIntValue("level_cap", 55);
    r.SetFloatValue("ad_gap", 0.5f);
    r.SetBoolValue("force_update", false);
    EXPECT_EQ(r.stringValues[0].value, "fetched");
    EXPECT_EQ(r.stringValues[2].value, "second");
    EXPECT_EQ(r.GetIntValue("level_cap"), 55);
    EXPECT_FLOAT_EQ(r.GetFloatValue("ad_gap"), 0.5f);
    EXPECT_FALSE(r.GetBoolValue("force_update"));

    // "news" is in no list, so these four calls must change nothing, and reading the string
    // afterwards falls back to the empty text.
    r.SetStringValue("news", "x");
    r.SetIntValue("news", 1);
    r.SetFloatValue("news", 1);
    r.SetBoolValue("news", true);
    EXPECT_EQ(r.stringValues.size(), 3u);
    EXPECT_EQ(r.intValues.size(), 1u);
    EXPECT_EQ(r.floatValues.size(), 1u);
    EXPECT_EQ(r.boolValues.size(), 1u);
    EXPECT_EQ(r.GetStringValue("news"), "");
}

}  // namespace
