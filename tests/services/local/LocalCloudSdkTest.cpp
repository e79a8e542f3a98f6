// The deployment settings that put web transports in place of the local files: off in the
// shipped data, and in the booted game a message served over the web shows its pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"
#include "engine/time/MainThread.h"
#include "services/FbRemoteConfig.h"
#include "services/FirebaseManager.h"
#include "services/local/LocalCloudSdk.h"
#include "support/CloudFixture.h"
#include "support/HeadlessGame.h"
#include "support/HttpWait.h"
#include "support/LocalWebServer.h"
#include "ui/PopUp.h"

using namespace Vintrel;
using TestSupport::FramesUntil;

namespace {

// Adds nothing to the engine fixture; it only gives the test a suite of its own, without cloud
// services or a server.
class LocalCloudSdkSettingsTest : public TestSupport::EngineTest {};

TEST_F(LocalCloudSdkSettingsTest, TheShippedSettingsKeepEveryServiceLocal) {
    auto json = Engine::Assets::LoadJson("tables/settings.json");
    ASSERT_TRUE(json);
    GameSettings settings;
    Engine::FromJsonInPlace(*json, settings);
    // The keys are checked as well as the values, because a missing or misspelt key could
    // otherwise pass as an empty default.
    EXPECT_TRUE(json->contains("remoteConfigUrl"));
    EXPECT_TRUE(json->contains("analyticsUploadUrl"));
    EXPECT_EQ(settings.remoteConfigUrl, "");
    EXPECT_EQ(settings.analyticsUploadUrl, "");
}

// Runs the service with its transports chosen by UseTransports, with a server at hand that shows
// whether anything went over the web.
class LocalCloudSdkTransportTest : public TestSupport::CloudTest {
protected:
    /// One fetch through the service, waited for; the values it brought.
    std::map<std::string, std::string> Fetch() {
        std::optional<TaskStatus> status;
        cloud->remoteConfig.FetchAsync(0, Engine::OnMainThread<TaskStatus>([&](TaskStatus s) { status = s; }));
        // Each round also runs the posted work, so the same helper serves both the file source and
        // the web source, whichever way the result comes.
        EXPECT_TRUE(FramesUntil([&] {
            RunPending();
            return status.has_value();
        }));
        // These are the values as fetched, before activation. A failed fetch gives an empty map,
        // which the caller can index or test without a special case.
        return cloud->remoteConfig.fetched.value_or(std::map<std::string, std::string>{});
    }

    TestSupport::LocalWebServer server;
};

TEST_F(LocalCloudSdkTransportTest, WithoutAddressesValuesComeFromTheFileAndNothingGoesOut) {
    TestSupport::WriteFile(dir.File("remote_config.json"), R"({"version_number":"from the file"})");
    LocalCloudSdk::UseTransports(*cloud, GameSettings{});
    EXPECT_EQ(Fetch()["version_number"], "from the file");
    cloud->analytics.LogEvent("level_start");
    // Gives an upload time to start, so that the empty request list below means something.
    StepFrames(3);
    EXPECT_EQ(Engine::Http::PendingCount(), 0);
    EXPECT_TRUE(cloud->analytics.unsent.empty()) << "no uploader, nothing waits";
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LocalCloudSdkTransportTest, WithAddressesValuesAndRecordsGoOverTheWeb) {
    // The file holds a different value for the same key, so the value that comes back tells which
    // source was used.
    TestSupport::WriteFile(dir.File("remote_config.json"), R"({"version_number":"from the file"})");
    server.Answer("/config", 200, R"({"version_number":"from the web"})");
    server.Answer("/collect", 200, "");
    GameSettings settings;
    settings.remoteConfigUrl = server.Url("/config");
    settings.analyticsUploadUrl = server.Url("/collect");
    LocalCloudSdk::UseTransports(*cloud, settings);
    EXPECT_EQ(Fetch()["version_number"], "from the web");
    cloud->analytics.SetUserId("player-7");
    cloud->analytics.LogEvent("level_start");
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    EXPECT_TRUE(cloud->analytics.unsent.empty());
    auto requests = server.Requests();
    // One config fetch and at least one batch; how many batches the user id and the event are
    // split into is left open.
    ASSERT_GE(requests.size(), 2u);
    // The fetch was waited for before anything was logged, so its request has to be the first.
    EXPECT_EQ(requests[0].path, "/config");
    for (const auto& r : requests) {
        EXPECT_TRUE(r.path == "/config" || r.path == "/collect") << r.path;
        EXPECT_EQ(r.path.find("player-7"), std::string::npos) << "no id in an address";
    }
    EXPECT_EQ(requests.back().path, "/collect");
    // The event was logged last, so it must be in the last batch.
    EXPECT_NE(requests.back().body.find("level_start"), std::string::npos);
}

TEST_F(LocalCloudSdkTransportTest, AnAddressThatIsNotHttpIsReportedAndEveryFetchFails) {
    GameSettings settings;
    settings.remoteConfigUrl = "file:///etc/hosts";
    LocalCloudSdk::UseTransports(*cloud, settings);
    // The complaint must already be in the console after UseTransports, before a fetch is tried.
    EXPECT_NE(std::find(console.begin(), console.end(),
                        "remoteConfigUrl is not an http or https address; requests to it will fail"),
              console.end());
    // The fetch still reports a status, so the wait ends; it just brings no values.
    EXPECT_TRUE(Fetch().empty());
    EXPECT_EQ(cloud->remoteConfig.Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(cloud->remoteConfig.Info().LastFetchFailureReason, FetchFailureReason::Error);
}

// This is JSON text that is served as a string value inside the config object, so it gets encoded
// a second time when the answer is built.
const char* const WebMessage = R"({"message":"Served over the web","heading":"News","isActive":true})";

// Boots the whole game with its web addresses set to the test's server. Saves and server answers
// have to be in place before Boot, which each test calls itself.
class LocalCloudSdkGameTest : public TestSupport::HeadlessGame {
protected:
    // The base goes first, since the shipped table is read through the engine's assets. The
    // changed copy is then written under a new root, which must win over the shipped file of the
    // same name when the game boots.
    void SetUp() override {
        HeadlessGame::SetUp();
        // The shipped settings with the two addresses pointed at the test's own server.
        auto shipped = Engine::Assets::LoadJson("tables/settings.json");
        ASSERT_TRUE(shipped);
        // Starts from a full copy, so that settings other than the two addresses stay as shipped.
        Engine::Json settings = *shipped;
        settings["remoteConfigUrl"] = server.Url("/config");
        settings["analyticsUploadUrl"] = server.Url("/collect");
        TestSupport::WriteFile(dir.File("fixture/tables/settings.json"), settings.dump());
        Engine::Assets::AddRoot(dir.File("fixture"));
    }
    /// A player who has finished the tutorial, so the game goes to the title scene.
    void ReturningPlayer() {
        PlayerData player;
        player.Tutorial = false;
        ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", player));
    }
    // Joins the events of the posted batches into one list in order of arrival. A batch sent twice
    // is counted twice, and the last test relies on that.
    std::vector<Engine::Json> Posted() const {
        std::vector<Engine::Json> out;
        for (const auto& r : server.Requests())
            if (r.path == "/collect" && r.method == "POST") {
                Engine::Json batch = Engine::Json::parse(r.body);
                for (const auto& e : batch["events"]) out.push_back(e);
            }
        return out;
    }
    // Gives an empty text both when there is no pop-up object and when it is hidden, so it can be
    // polled at any point of the boot.
    std::string Shown() const { return PopUp::i && PopUp::i->IsShown() ? PopUp::i->InfoTxt->text : ""; }

    TestSupport::LocalWebServer server;
};

TEST_F(LocalCloudSdkGameTest, AMessageServedOverTheWebShowsItsPopUp) {
    ReturningPlayer();
    server.Answer("/config", 200, Engine::Json{{"message", WebMessage}}.dump());
    // With no local file, the text can only have come from the server.
    ASSERT_FALSE(std::filesystem::exists(dir.File("remote_config.json"))) << "no local values to fall back on";
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Shown(), "");
    ASSERT_TRUE(FramesUntil([&] { return Shown() == "Served over the web"; }, 1200)) << Shown();
    EXPECT_TRUE(FbRemoteConfig::isInitialized);
    int configs = 0;
    // Each comparison adds 1 for a matching GET and 0 otherwise; the total must be one, so the
    // boot fetches the config a single time.
    for (const auto& r : server.Requests()) configs += r.path == "/config" && r.method == "GET";
    EXPECT_EQ(configs, 1);
}

TEST_F(LocalCloudSdkGameTest, ALevelStartIsPostedToTheAnalyticsAddress) {
    server.Answer("/collect", 200, "");
    ASSERT_TRUE(Boot());  // a new player goes to the tutorial level
    // Reads the server's requests afresh on each call, so it can be used as the condition of the
    // wait.
    auto levelStart = [&] {
        for (const auto& e : Posted())
            if (e.value("name", "") == "level_start") return true;
        return false;
    };
    ASSERT_TRUE(FramesUntil(levelStart, 1500));
    for (const auto& e : Posted()) {
        if (e.value("name", "") == "level_start") {
            EXPECT_EQ(e["params"]["level_num"], "Level 0");
        }
    }
    // Lets the last upload finish, because the counts below agree only when nothing is still on
    // its way.
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    EXPECT_TRUE(GameManager::i->firebaseManager->localSdk->Services()->analytics.unsent.empty())
        << "every record reached the server";
    std::string stored = TestSupport::ReadFile(dir.File("analytics.jsonl"));
    // The store has one line per record, so its newlines are the number of records. A lost record
    // would make the posted count smaller, and a repeated one larger.
    EXPECT_EQ(Posted().size(), static_cast<size_t>(std::count(stored.begin(), stored.end(), '\n')))
        << "the server got each stored record once";
}

}  // namespace
