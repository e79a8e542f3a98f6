/*
 * Checks how a FirebaseData record is turned into JSON, written through SaveSystem and read back
 * over an existing record. Configured builds a filled record that the tests inspect as JSON, send
 * through the "fbData" file and back, or use as the asset that a saved file is laid over. Loading
 * works in place: what the file holds replaces the target's value, and what it lacks leaves the
 * target as it was. The run-time dictionaries stay out of the stored form.
 */
#include <gtest/gtest.h>

#include "core/FirebaseData.h"
#include "core/SaveSystem.h"
#include "engine/platform/Console.h"
#include "support/EngineFixture.h"

using namespace Vintrel;

namespace {

// Returns the keys in iteration order, so a comparison also catches reordered fields. A key-sorted
// object would put AnalyticsDebugCommand before EnableAnalytics and fail the test below.
std::vector<std::string> Keys(const Engine::Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

class FirebaseDataTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The empty sink drops console lines, so saves and loads in these tests print nothing.
        Engine::Console::SetSink([](Engine::ConsoleLevel, const std::string&) {});
    }

    static FirebaseData Configured() {
        FirebaseData data;
        auto& analytics = data.firebaseAnalyticsData;
        analytics.EnableAnalytics = false;
        analytics.SessionDurationInMinutes = 30;
        analytics.UserId = "tester";
        analytics.userProperties = {{"build", "beta"}};
        analytics.userPropertiesDictionary["build"] = "beta";
        auto& remote = data.firebaseRemoteConfigData;
        remote.cacheExpirationInMinutes = 60;
        remote.EnableRealTimeUpdates = true;
        remote.stringValues = {{"ads_data", "{\"AdsEnabled\":true}"}, {"message", "{}"}};
        remote.intValues = {{"level_cap", 40}};
        remote.floatValues = {{"gravity", 0.5f}};
        remote.boolValues = {{"force_update", true}};
        // Differs from the "ads_data" pair in stringValues, so the cached text cannot be mistaken
        // for the stored one.
        remote.stringValuesDictionary["ads_data"] = "cached";
        return data;
    }
};

TEST_F(FirebaseDataTest, StoredFormHasOnlyTheStoredKeysInOrder) {
    Engine::Json j = Engine::ToJson(Configured());
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"firebaseAnalyticsData", "firebaseRemoteConfigData"}));
    EXPECT_EQ(Keys(j["firebaseAnalyticsData"]),
              (std::vector<std::string>{"EnableAnalytics", "SessionDurationInMinutes", "UserId", "userProperties",
                                        "AnalyticsDebugCommand", "AnalyticsDisableDebugCommand"}));
    EXPECT_EQ(Keys(j["firebaseRemoteConfigData"]),
              (std::vector<std::string>{"cacheExpirationInMinutes", "EnableRealTimeUpdates", "stringValues",
                                        "intValues", "floatValues", "boolValues"}));
    EXPECT_EQ(j["firebaseAnalyticsData"]["userProperties"].dump(), R"([{"key":"build","value":"beta"}])");
    EXPECT_EQ(j["firebaseRemoteConfigData"]["boolValues"].dump(), R"([{"key":"force_update","value":true}])");
}

TEST_F(FirebaseDataTest, SaveAndLoadRoundTrip) {
    FirebaseData saved = Configured();
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "fbData", saved));
    FirebaseData loaded;
    // Counts the success callback: one load must report exactly once.
    int calls = 0;
    SaveSystem::LoadData<FirebaseData>(
        &loaded, "/game_data", "fbData", [&](FirebaseData&) { ++calls; }, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Engine::ToJson(loaded), Engine::ToJson(saved));
    EXPECT_EQ(loaded.firebaseRemoteConfigData.floatValues.at(0).value, 0.5f);
    EXPECT_TRUE(loaded.firebaseRemoteConfigData.stringValuesDictionary.empty());  // run-time maps are not stored
    EXPECT_TRUE(loaded.firebaseAnalyticsData.userPropertiesDictionary.empty());
}

TEST_F(FirebaseDataTest, FileArrayReplacesTheAssetsArrayAndAbsentFieldsStay) {
    FirebaseData cache;
    cache.firebaseRemoteConfigData.stringValues = {{"message", "{\"isActive\":false}"}};
    // The cache has default values and one string pair. The two erasures then make a single field
    // absent inside one section and the other section absent as a whole.
    Engine::Json j = Engine::ToJson(cache);
    j["firebaseRemoteConfigData"].erase("cacheExpirationInMinutes");
    j.erase("firebaseAnalyticsData");
    ASSERT_TRUE(SaveSystem::SaveJson("/game_data", "fbData", j));

    FirebaseData asset = Configured();
    SaveSystem::LoadData<FirebaseData>(&asset, "/game_data", "fbData", nullptr, nullptr);
    const auto& remote = asset.firebaseRemoteConfigData;
    ASSERT_EQ(remote.stringValues.size(), 1u);  // "ads_data" is gone, not merged
    EXPECT_EQ(remote.stringValues[0].key, "message");
    // The file holds an empty intValues array, which is present and therefore replaces the asset's
    // level_cap pair.
    EXPECT_TRUE(remote.intValues.empty());
    EXPECT_EQ(remote.cacheExpirationInMinutes, 60);  // absent in the file: the asset's value stays
    // The file carries false from the default-built cache, so it overrides the asset's true.
    EXPECT_FALSE(remote.EnableRealTimeUpdates);
    EXPECT_EQ(asset.firebaseAnalyticsData.UserId, "tester");
}

}  // namespace
