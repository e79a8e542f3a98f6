// The cloud services in the whole game, booted headless from the splash scene: start-up, the
// remote values that a fetch brings and the pop-ups they decide, analytics from a level, and a
// run whose services never start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/GameVersion.h"
#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "engine/platform/Console.h"
#include "services/FbAnalytics.h"
#include "services/FbRemoteConfig.h"
#include "services/FirebaseManager.h"
#include "services/local/LocalCloudSdk.h"
#include "support/HeadlessGame.h"
#include "ui/PopUp.h"

using namespace Vintrel;

namespace {

const char* const ActiveMessage = R"({"message":"Fresh holds this week!","heading":"News","isActive":true})";

// Keeps the console lines of a run next to the files in the test's own folder. Booting is left to
// each test, because saves and the server's answer have to be in place before the game reads them.
class CloudGameTest : public TestSupport::HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        Engine::Console::SetSink([this](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
    }
    /// A player who has finished the tutorial, so the game goes to the title scene.
    void ReturningPlayer() {
        PlayerData player;
        player.Tutorial = false;
        // An ASSERT in a helper returns from the helper only, so after a failed save the test is
        // marked as failed but still runs on.
        ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", player));
    }
    // The file plays the part of the server's answer. Write it before the time steps in which the
    // fetch happens; another call replaces the whole set of values.
    void Server(const Engine::Json& values) { TestSupport::WriteFile(dir.File("remote_config.json"), values.dump()); }
    /// A new start of the game in the same data folder.
    void Restart() {
        // Files in the folder survive, so the next Boot finds what the last run saved. The console
        // is cleared last, which keeps lines logged during the reset out of the new run's record.
        Engine::Scenes().Reset();
        TestSupport::ResetEngine(dir.Path());
        console.clear();
    }
    // Gives an empty string both when no pop-up exists and when it is hidden, so comparing with ""
    // means that nothing is on screen.
    std::string Shown() const { return PopUp::i && PopUp::i->IsShown() ? PopUp::i->InfoTxt->text : ""; }
    // Reaches the services through the game manager, so it can be used only after Boot.
    LocalCloudServices& Cloud() { return *GameManager::i->firebaseManager->localSdk->Services(); }
    int CloudRows(const std::string& service, const std::string& event) const {
        int n = 0;
        // A row lacking either field falls back to "" and does not match; each matching row adds
        // one.
        for (const auto& r : TraceOf("cloud")) n += r.value("service", "") == service && r.value("event", "") == event;
        return n;
    }
    // Reads the saved file, not the running record, so a test sees what the next start would see.
    // If the load callback does not run, the expectation fails and a default record is returned.
    FirebaseData Cached() const {
        FirebaseData fb;
        bool loaded = false;
        SaveSystem::LoadData<FirebaseData>(
            &fb, "/game_data", "fbData", [&](FirebaseData&) { loaded = true; }, nullptr);
        EXPECT_TRUE(loaded);
        return fb;
    }
    std::vector<std::string> console;
};

TEST_F(CloudGameTest, AFirstRunWithoutNetworkStartsTheServicesAndKeepsTheDefaults) {
    std::vector<bool> raised;
    // Subscribed before Boot, so that a raise during start-up would be recorded too.
    Engine::Connection spy = FbRemoteConfig::OnRemoteConfigInitialized.Subscribe([&](bool f) { raised.push_back(f); });
    ASSERT_TRUE(Boot());
    ASSERT_NE(GameManager::i->firebaseManager.Get(), nullptr);
    // Started with the game manager's own record, which the loaded "fbData" was read into.
    EXPECT_EQ(GameManager::i->firebaseManager->firebaseData, &GameManager::i->FbData.value);
    EXPECT_EQ(FbRemoteConfig::configData, &GameManager::i->FbData->firebaseRemoteConfigData);
    EXPECT_TRUE(GameManager::i->ads->data) << "the advert manager started after the remote values";
    StepSeconds(2);
    EXPECT_TRUE(FirebaseManager::firebaseInitialized);
    // Exactly one raise, carrying false: start-up was completed without fetched values.
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_FALSE(FbRemoteConfig::isInitialized);
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "0.1.0") << "the shipped default";
    EXPECT_EQ(Cloud().messaging.topics, std::vector<std::string>{"HS"});
    EXPECT_EQ(Shown(), "");
}

TEST_F(CloudGameTest, AFetchedMessageIsShownSavedAndShownAgainFromTheCacheNextRun) {
    ReturningPlayer();
    Server({{"message", ActiveMessage}, {"ads_data", R"({"timeBTWInterstitials":30})"}});
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Shown(), "") << "the cached message is inactive";
    StepSeconds(1.5);
    EXPECT_TRUE(FbRemoteConfig::isInitialized);
    EXPECT_EQ(Shown(), "Fresh holds this week!");
    // The cache is written right after "ads_data" is read and before the message is; the next
    // save point (a finished level, the main menu) writes the message too.
    EXPECT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("ads_data"), R"({"timeBTWInterstitials":30})");
    EXPECT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("message"), "{\"isActive\":false}");
    // Ten more seconds give a repeated fetch the time to happen; the counts below must still be
    // one.
    StepSeconds(10);
    GameManager::i->SaveData();
    EXPECT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("message"), ActiveMessage);
    EXPECT_EQ(CloudRows("remote_config", "fetch"), 1) << "fetched values arrive once per run";
    EXPECT_EQ(CloudRows("remote_config", "activate"), 1);

    Restart();
    // Removed before Boot, otherwise this run could fetch the message again and the pop-up would
    // prove nothing about the cache.
    std::filesystem::remove(dir.File("remote_config.json"));  // offline this time
    ASSERT_TRUE(Boot());
    // No time is stepped between Boot and this check, so the text has to come from the saved
    // values.
    EXPECT_EQ(Shown(), "Fresh holds this week!") << "the last values seen, from the first frame";
    StepSeconds(2);
    // The flag tells whether a fetch succeeded, not whether values are usable: it stays false
    // while cached ones are shown.
    EXPECT_FALSE(FbRemoteConfig::isInitialized);
}

TEST_F(CloudGameTest, AFetchedForcedUpdateShowsTheUpdateNoticeInsteadOfTheMessage) {
    ReturningPlayer();
    // Adding ".1" to the running version keeps the server ahead of whichever version is built:
    // 1.2.0 would meet 1.2.0.1.
    Server({{"message", ActiveMessage},
            {"version_number", std::string(ApplicationVersion()) + ".1"},
            {"force_update", true}});
    ASSERT_TRUE(Boot());
    StepSeconds(1.5);
    EXPECT_EQ(Shown(), "New version is live!");
    // The player cannot dismiss a forced update, unlike an ordinary message.
    EXPECT_FALSE(PopUp::i->CloseBtn->interactable);
    // Saving here puts everything read so far into the cache, so a message still at its default
    // shows that the update branch left it unread.
    GameManager::i->SaveData();
    FirebaseData cached = Cached();
    EXPECT_TRUE(cached.firebaseRemoteConfigData.GetBoolValue("force_update"));
    EXPECT_EQ(cached.firebaseRemoteConfigData.GetStringValue("message"), "{\"isActive\":false}")
        << "the message was not read, so not copied";
}

TEST_F(CloudGameTest, FetchedAdvertSettingsReachTheAdvertManager) {
    ReturningPlayer();
    // The settings are sent as a JSON object here, not as text that holds JSON as in the message
    // test; both forms have to work.
    Server({{"ads_data", {{"timeBTWInterstitials", 42.5}}}});
    ASSERT_TRUE(Boot());
    // Checked before any time is stepped, so the value is the one from before the fetch.
    EXPECT_FLOAT_EQ(GameManager::i->AdData->timeBTWInterstitials, 180.0f) << "the adverts table";
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(GameManager::i->AdData->timeBTWInterstitials, 42.5f);
    EXPECT_FLOAT_EQ(GameManager::i->ads->data->timeBTWInterstitials, 42.5f) << "the advert manager shares the record";
}

TEST_F(CloudGameTest, ALevelStartIsRecordedWithItsParameter) {
    ASSERT_TRUE(Boot());  // a new player goes to the tutorial level
    // Long enough for the game to get from the splash scene to the tutorial level and for the
    // services to start.
    StepSeconds(6);
    ASSERT_EQ(ScenesLoaded().back(), "Tutorial");
    std::vector<Engine::Json> events;
    // The list holds a single string, the whole file; the inner loop splits it into lines and
    // parses each one. Records of another kind are skipped, so events[0] is the first event even
    // if other records come before it.
    for (const auto& line : {TestSupport::ReadFile(dir.File("analytics.jsonl"))}) {
        std::istringstream in(line);
        std::string l;
        while (std::getline(in, l))
            if (auto j = Engine::Json::parse(l); j["kind"] == "event") events.push_back(j);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(events[0]["params"]["level_num"], "Level 0");
    // This wording comes from the form of LogEvent that takes a list; the single-parameter form
    // prints the name and value instead.
    EXPECT_NE(std::find(console.begin(), console.end(), "Logging firebase event level_start with parameters"),
              console.end());
}

TEST_F(CloudGameTest, ACachedArrayWithoutAKeyHidesTheAssetsDefaultForIt) {
    ReturningPlayer();
    FirebaseData cache;
    cache.firebaseRemoteConfigData.stringValues = {{"message", "{\"isActive\":false}"}};  // no "version_number"
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "fbData", cache));
    ASSERT_TRUE(Boot());
    // Loading replaces the array and does not merge it with the defaults. With only "message"
    // saved, one entry is left and "version_number" reads as "" instead of "0.1.0".
    EXPECT_EQ(GameManager::i->FbData->firebaseRemoteConfigData.stringValues.size(), 1u);
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "");
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "{\"isActive\":false}");
}

TEST_F(CloudGameTest, WhenTheServicesCannotStartTheGameGoesOnWithoutThem) {
    ASSERT_TRUE(Boot());
    // Has to come after Boot, which creates the services, and before time is stepped, since the
    // status is read when the check answers.
    Cloud().dependencyStatus = DependencyStatus::UnavailableUpdating;  // the check answers after this
    StepSeconds(6);
    EXPECT_EQ(ScenesLoaded().back(), "Tutorial");
    EXPECT_FALSE(FirebaseManager::firebaseInitialized);
    EXPECT_FALSE(FbAnalytics::isInited);
    EXPECT_NE(
        std::find(console.begin(), console.end(), "Could not resolve all Firebase dependencies: UnavailableUpdating"),
        console.end());
    EXPECT_NE(std::find(console.begin(), console.end(), "Firebase not inited"), console.end())
        << "the level's start event is dropped";
    EXPECT_FALSE(std::filesystem::exists(dir.File("analytics.jsonl")));
    EXPECT_EQ(CloudRows("remote_config", "fetch"), 0);
    // The shipped defaults can still be read although the services never started.
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "0.1.0");
}

}  // namespace

namespace {

// A depth of 3 gives "[[[]]]": well-formed JSON, so a refusal is due to the nesting and not to a
// syntax error.
std::string NestedJson(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Every case runs the game twice in one folder. The first run caches good settings; the second
// gets the case's values, and the cache must still hold the earlier ones unless the case is marked
// as accepted.
TEST_F(CloudGameTest, RefusedRemoteValuesNeitherCrashNorReachTheCache) {
    const std::string goodAds = R"({"timeBTWInterstitials":30})";
    // The numbers probe different limits. 127 arrays inside the object make 128 levels, which are
    // still accepted. 4294967303 is 2^32 + 7, so cutting it to 32 bits would turn it into a
    // harmless-looking 7; it has to be refused before any such conversion.
    struct Case {
        const char* name;
        Engine::Json server;
        bool adsAccepted = false;
    } cases[] = {
        {"ads nested at the bound", {{"ads_data", "{\"x\":" + NestedJson(127) + "}"}}, true},
        {"ads nested beyond", {{"ads_data", "{\"x\":" + NestedJson(70000) + "}"}}},
        {"message nested beyond", {{"message", "{\"message\":" + NestedJson(70000) + "}"}}},
        {"frequency 1e30", {{"ads_data", R"({"InterstitialFrequency":1e30})"}}},
        {"frequency wraps", {{"ads_data", R"({"InterstitialFrequency":4294967303})"}}},
        {"frequency out of bounds", {{"ads_data", R"({"InterstitialFrequency":5000})"}}},
        {"negative retries", {{"ads_data", R"({"NumberOfRewardedRetries":-3})"}}},
        {"plain text", {{"ads_data", "hello"}, {"message", "hello"}}},
        {"a number", {{"ads_data", 5}, {"message", 5}}},
        {"an array", {{"ads_data", Engine::Json::array({1, 2})}, {"message", Engine::Json::array()}}},
        {"wrong types", {{"ads_data", R"({"InterstitialFrequency":"two"})"}, {"message", R"({"isActive":"yes"})"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Deletes what the previous case cached. The player's save goes with it, so it is written
        // again straight after.
        std::filesystem::remove_all(dir.Path() + "/game_data");
        ReturningPlayer();
        Server({{"ads_data", goodAds}});
        ASSERT_TRUE(Boot());
        StepSeconds(1.5);
        // Stops here if the good settings were not cached, because the comparisons after the
        // second run would then mean nothing.
        ASSERT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("ads_data"), goodAds);
        // The server sends no message in this run, so this is the default one. The second run must
        // leave it unchanged.
        const std::string goodMessage = Cached().firebaseRemoteConfigData.GetStringValue("message");

        Restart();
        // A raw server file: a 70000-deep text is far under the answer's size limit.
        TestSupport::WriteFile(dir.File("remote_config.json"), c.server.dump());
        ASSERT_TRUE(Boot());
        StepSeconds(1.5);
        // Values are refused one by one; the fetch itself still counts as a success.
        EXPECT_TRUE(FbRemoteConfig::isInitialized);
        // Holds for the accepted case as well: its text has no timeBTWInterstitials, so the
        // earlier 30 remains.
        EXPECT_EQ(GameManager::i->AdData->timeBTWInterstitials, 30) << "the previous values stay in use";
        GameManager::i->SaveData();  // a later save point writes the cache again
        // The conversion to a string is evaluated for accepted cases only. In some refused ones
        // "ads_data" is a number, an array or absent, and converting it would fail.
        EXPECT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("ads_data"),
                  c.adsAccepted ? c.server["ads_data"].get<std::string>() : goodAds);
        EXPECT_EQ(Cached().firebaseRemoteConfigData.GetStringValue("message"), goodMessage);
        // The deepest texts have more than 140000 characters, so a log line that quoted one would
        // break this limit.
        for (const auto& line : console) EXPECT_LT(line.size(), 1000u) << "no outside text in the log";
    }
}

}  // namespace
