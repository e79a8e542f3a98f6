/*
 * Checks typed remote config reads in the two states they can be in. Before a fetch has succeeded
 * they are answered from the record behind FbRemoteConfig::configData; afterwards the service
 * answers, and the value read is written back into the record's matching pair. The first fixture
 * merely points the wrapper at a record. The second calls Init, plays the server through a file
 * and records the event that tells whether the fetch succeeded. Completions run inside RunPending,
 * so its tests prepare the server first, then start, then run the pending work, and only then
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "services/FbRemoteConfig.h"
#include "support/CloudFixture.h"
#include "support/EngineFixture.h"

using Vintrel::FbRemoteConfig;
using Vintrel::FirebaseRemoteConfigData;

namespace {

class FbRemoteConfigTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The key "message" is there twice to show which pair wins: the lookup must give the first
        // one, so "second" may not turn up.
        record.stringValues = {{"message", "{\"isActive\":true}"}, {"version_number", "1.2.0"}, {"message", "second"}};
        record.intValues = {{"level_cap", 40}};
        record.floatValues = {{"ad_gap", 2.5f}};
        record.boolValues = {{"force_update", true}};
        // Stores the address of the member, so changes a test makes to the record later are seen
        // without setting this again.
        FbRemoteConfig::configData = &record;
    }
    FirebaseRemoteConfigData record;
};

TEST_F(FbRemoteConfigTest, ReadsComeFromTheCachedRecordFirstPairWins) {
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "{\"isActive\":true}");
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "1.2.0");
    EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), 40);
    EXPECT_FLOAT_EQ(FbRemoteConfig::GetFloat("ad_gap"), 2.5f);
    EXPECT_TRUE(FbRemoteConfig::GetBool("force_update"));
}

TEST_F(FbRemoteConfigTest, AbsentKeysAndAMissingRecordGiveEmptyValues) {
    // The second case asks for a key that the record does hold, so its empty results come from the
    // null record alone.
    struct Case {
        const char* name;
        FirebaseRemoteConfigData* data;
        const char* key;
    } cases[] = {
        {"absent key", &record, "ads_data"},
        {"no record", nullptr, "message"},
    };
    for (const auto& c : cases) {
        FbRemoteConfig::configData = c.data;
        EXPECT_EQ(FbRemoteConfig::GetString(c.key), "") << c.name;
        EXPECT_EQ(FbRemoteConfig::GetInt(c.key), 0) << c.name;
        EXPECT_EQ(FbRemoteConfig::GetFloat(c.key), 0.0f) << c.name;
        EXPECT_FALSE(FbRemoteConfig::GetBool(c.key)) << c.name;
    }
}

TEST_F(FbRemoteConfigTest, EachReadLooksOnlyAtItsOwnTypesPairs) {
    // These keys all exist, but under another type. Nothing is converted or looked up elsewhere:
    // "version_number" holds the text 1.2.0, and reading it as an integer gives 0, not 1.
    EXPECT_EQ(FbRemoteConfig::GetString("level_cap"), "");
    EXPECT_EQ(FbRemoteConfig::GetInt("version_number"), 0);
    EXPECT_EQ(FbRemoteConfig::GetFloat("force_update"), 0.0f);
    EXPECT_FALSE(FbRemoteConfig::GetBool("message"));
}

TEST_F(FbRemoteConfigTest, ReadsFollowTheRecordAsItChanges) {
    // Index 1 is the "version_number" pair. The list is changed directly, so a lookup table built
    // earlier would still answer 1.2.0.
    record.stringValues[1].value = "2.0.0";
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "2.0.0");
}

/// The service's side: defaults, one fetch per run, activation, and reads after it.
class FbRemoteConfigServiceTest : public TestSupport::CloudTest {
protected:
    // Also called in the middle of tests, once per case. It therefore undoes what a case leaves
    // behind: the server file, the collected events and the record, which reads may have
    // overwritten.
    void SetUp() override {
        CloudTest::SetUp();
        std::filesystem::remove(dir.File("remote_config.json"));
        raised.clear();
        record = {};
        record.stringValues = {{"ads_data", "{\"AdsEnabled\":true}"}, {"message", "{\"isActive\":false}"}};
        record.intValues = {{"level_cap", 40}};
        record.floatValues = {{"ad_gap", 2.5f}};
        record.boolValues = {{"force_update", false}};
        connection =
            FbRemoteConfig::OnRemoteConfigInitialized.Subscribe([this](bool fetched) { raised.push_back(fetched); });
    }
    /// What the service start-up does with the record.
    void Start(double expirySeconds = 0) {
        // The record goes in twice: as four dictionaries, which become the service's defaults, and
        // as a pointer, which stays the cache for reads. With the default expiry of 0 an earlier
        // answer does not stand in the way of a fetch.
        FbRemoteConfig::Init(record.GetStringValuesDictionary(), record.GetIntValuesDictionary(),
                             record.GetFloatValuesDictionary(), record.GetBoolValuesDictionary(), expirySeconds,
                             &record);
    }
    // Replaces what the next fetch from the server will find. Until a test calls it there is no
    // file, and that is how a missing network is played.
    void Server(const std::string& json) { TestSupport::WriteFile(dir.File("remote_config.json"), json); }

    FirebaseRemoteConfigData record;
    std::vector<bool> raised;
    Engine::Connection connection;
};

TEST_F(FbRemoteConfigServiceTest, WithoutNetworkTheEventCarriesFalseAndReadsStayOnTheCache) {
    Start();
    EXPECT_TRUE(raised.empty()) << "nothing completes before the game thread runs the completions";
    RunPending();
    EXPECT_EQ(raised, std::vector<bool>{false});
    // The flag must stay false after a failed fetch, since it separates reads from the record from
    // reads through the service.
    EXPECT_FALSE(FbRemoteConfig::isInitialized);
    EXPECT_EQ(FbRemoteConfig::GetString("ads_data"), "{\"AdsEnabled\":true}");
    EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), 40);
    auto fetches = CloudTrace("remote_config");
    // Guards the two index accesses below. The defaults have to be in place before the fetch is
    // tried.
    ASSERT_GE(fetches.size(), 2u);
    EXPECT_EQ(fetches[0]["event"], "defaults");
    EXPECT_EQ(fetches[1]["status"], "failure");
}

TEST_F(FbRemoteConfigServiceTest, EveryUnsuccessfulEndRaisesFalseOnce) {
    using Outcome = Vintrel::LocalRemoteConfig::Outcome;
    // A null server means that no file is written. The last three cases have a readable file with
    // the value "x", so getting the old value back shows that the outcome decided and not the
    // content. The unreadable answer breaks off after the colon.
    struct Case {
        const char* name;
        Outcome outcome;
        const char* server;
    } cases[] = {
        {"no network", Outcome::Server, nullptr},
        {"unreadable answer", Outcome::Server, "{\"message\": "},
        {"failure", Outcome::Failure, "{\"message\": \"x\"}"},
        {"throttled", Outcome::Throttled, "{\"message\": \"x\"}"},
        {"pending", Outcome::Pending, "{\"message\": \"x\"}"},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.server) Server(c.server);
        cloud->remoteConfig.outcome = c.outcome;
        Start();
        RunPending();
        EXPECT_EQ(raised, std::vector<bool>{false}) << c.name;
        EXPECT_FALSE(FbRemoteConfig::isInitialized) << c.name;
        EXPECT_EQ(FbRemoteConfig::GetString("message"), "{\"isActive\":false}") << c.name;
    }
}

TEST_F(FbRemoteConfigServiceTest, AFetchedValueIsReadFromTheServiceAndCopiedIntoTheCache) {
    // On the server "ads_data" is an object, not a string; a string read returns it as compact
    // JSON text. "news" is a key the record has no pair for.
    Server(R"({"ads_data": {"AdsEnabled": false}, "level_cap": 55, "ad_gap": 0.75, "force_update": true,
               "news": "server only"})");
    Start();
    RunPending();
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_TRUE(FbRemoteConfig::isInitialized);
    // Has to stand before the next line, because that read is what replaces the value in the
    // record.
    EXPECT_EQ(record.GetStringValue("ads_data"), "{\"AdsEnabled\":true}") << "copied only when read";
    EXPECT_EQ(FbRemoteConfig::GetString("ads_data"), "{\"AdsEnabled\":false}");
    EXPECT_EQ(record.GetStringValue("ads_data"), "{\"AdsEnabled\":false}");
    EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), 55);
    EXPECT_EQ(record.GetIntValue("level_cap"), 55);
    EXPECT_FLOAT_EQ(FbRemoteConfig::GetFloat("ad_gap"), 0.75f);
    EXPECT_FLOAT_EQ(record.GetFloatValue("ad_gap"), 0.75f);
    EXPECT_TRUE(FbRemoteConfig::GetBool("force_update"));
    EXPECT_TRUE(record.GetBoolValue("force_update"));
    // A key the record has no pair for is answered but not added.
    EXPECT_EQ(FbRemoteConfig::GetString("news"), "server only");
    EXPECT_EQ(record.stringValues.size(), 2u);
    // Defaults answer for keys the server left out; keys nobody holds read empty.
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "{\"isActive\":false}");
    EXPECT_EQ(FbRemoteConfig::GetString("nowhere"), "");
    EXPECT_EQ(FbRemoteConfig::GetInt("nowhere"), 0);
    EXPECT_EQ(FbRemoteConfig::GetFloat("nowhere"), 0.0f);
    EXPECT_FALSE(FbRemoteConfig::GetBool("nowhere"));
}

TEST_F(FbRemoteConfigServiceTest, TheEventIsRaisedOncePerRunAndNothingFetchesAgain) {
    Server(R"({"message": "{\"isActive\":true}"})");
    Start();
    RunPending();
    // Gives a repeated fetch five seconds to appear; it would raise the event again and push the
    // counter to 2.
    StepSeconds(5);
    RunPending();
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_EQ(cloud->remoteConfig.serverFetches, 1);
}

TEST_F(FbRemoteConfigServiceTest, AFetchWithinTheCacheExpiryIsServedWithoutTheServer) {
    Server(R"({"message": "first"})");
    // For 600 seconds the first answer counts as fresh. The second fetch follows at once, so it
    // ends without asking the server and "second" is never seen.
    Start(600);
    RunPending();
    Server(R"({"message": "second"})");
    FbRemoteConfig::FetchDataAsync();
    RunPending();
    EXPECT_EQ(cloud->remoteConfig.serverFetches, 1);
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "first");
    // Each completed fetch raises the event, including the one that was answered without the
    // server.
    EXPECT_EQ(raised, (std::vector<bool>{true, true}));
}

TEST_F(FbRemoteConfigServiceTest, IntegersKeepTheirLow32Bits) {
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. 2147483648 is 2^31, and those bits read as
    // the smallest int, spelled -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int. Text is parsed, so "12" gives 12, and a fraction is cut off, so 7.9 gives 7.
    struct Case {
        const char* server;
        int expected;
    } cases[] = {{"4294967297", 1}, {"2147483648", -2147483647 - 1}, {"-1", -1}, {"\"12\"", 12}, {"7.9", 7}};
    for (const auto& c : cases) {
        SetUp();
        Server(std::string(R"({"level_cap": )") + c.server + "}");
        Start();
        RunPending();
        EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), c.expected) << c.server;
        EXPECT_EQ(record.GetIntValue("level_cap"), c.expected) << c.server;
    }
}

TEST_F(FbRemoteConfigServiceTest, DefaultsOfEveryTypeAnswerAfterInitialisation) {
    // The same key is given as text and as a bool. The service ends up with one value for it, the
    // bool, and reading that as a string gives "true".
    record.stringValues.push_back({"shared", "text"});
    record.boolValues.push_back({"shared", true});  // a later type wins a shared key
    // An empty object is a successful answer without values, so initialisation completes and each
    // read below has to be met by a default.
    Server("{}");
    Start();
    RunPending();
    EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), 40);
    EXPECT_FLOAT_EQ(FbRemoteConfig::GetFloat("ad_gap"), 2.5f);
    EXPECT_FALSE(FbRemoteConfig::GetBool("force_update"));
    EXPECT_EQ(FbRemoteConfig::GetString("shared"), "true");
}

TEST_F(FbRemoteConfigServiceTest, RealTimeUpdatesAreActivatedQuietlyWhileListening) {
    Server(R"({"message": "fetched"})");
    Start();
    RunPending();
    FbRemoteConfig::EnableAutoFetch();
    // The pushed value takes the place of the fetched one without another call to FetchDataAsync.
    cloud->remoteConfig.PushUpdate({{"message", "pushed"}});
    RunPending();
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "pushed");
    EXPECT_EQ(raised, std::vector<bool>{true}) << "an update raises no event";

    // An error on the update stream leaves the value that was last activated in place.
    cloud->remoteConfig.PushUpdateError("stream closed");
    RunPending();
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "pushed");

    // After this, a pushed update is not applied. The pending work is still run below, so the old
    // value cannot be explained by an update that is merely waiting.
    FbRemoteConfig::DisableAutoFetch();
    EXPECT_FALSE(FbRemoteConfig::AutoFetchEnabled());
    cloud->remoteConfig.PushUpdate({{"message", "ignored"}});
    RunPending();
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "pushed");
}

}  // namespace
