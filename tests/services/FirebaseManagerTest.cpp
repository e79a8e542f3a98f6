/*
 * Checks that the manager starts the cloud services only once the dependency check has succeeded,
 * and leaves them off when it fails or when the editor setting holds it back. The fixture puts the
 * manager and the local SDK component on one object and gives Init a data record; stepping the
 * engine then lets the check answer and the services start. Results are read from the wrappers'
 * static state, the local services, the captured console lines and the order of the cloud trace
 * rows.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "services/FbAnalytics.h"
#include "services/FbNotifications.h"
#include "services/FbRemoteConfig.h"
#include "services/FirebaseManager.h"
#include "services/local/LocalCloudSdk.h"
#include "support/EngineFixture.h"

using namespace Vintrel;

namespace {

class FirebaseManagerTest : public TestSupport::EngineTest {
protected:
    // Some tests call this again for a further start. Each call makes a new manager and SDK
    // component and points the members at them, so settings made on the earlier ones have to be
    // repeated.
    void SetUp() override {
        EngineTest::SetUp();
        // An error goes into both lists: console keeps the full output in order, errors only the
        // failures.
        Engine::Console::SetSink([this](Engine::ConsoleLevel level, const std::string& line) {
            console.push_back(line);
            if (level == Engine::ConsoleLevel::Error) errors.push_back(line);
        });
        auto* go = NewScene().CreateObject("CloudServices");
        manager = go->AddComponent<FirebaseManager>();
        sdk = go->AddComponent<LocalCloudSdk>();
        manager->localSdk = sdk;
        record.firebaseRemoteConfigData.stringValues = {{"message", "{\"isActive\":false}"}};
        record.firebaseAnalyticsData.userProperties = {{"cohort", "spring"}};
        connection = FbRemoteConfig::OnRemoteConfigInitialized.Subscribe([this](bool f) { raised.push_back(f); });
    }
    /// "service/event" of every cloud trace row, in order.
    std::vector<std::string> CloudSteps() const {
        std::vector<std::string> out;
        // The empty default makes a row without a type simply not match, where a direct lookup
        // could fail.
        for (const auto& r : Engine::Trace::Records())
            if (r.value("type", "") == "cloud") out.push_back(r.value("service", "") + "/" + r.value("event", ""));
        return out;
    }

    FirebaseManager* manager = nullptr;
    LocalCloudSdk* sdk = nullptr;
    FirebaseData record;
    std::vector<std::string> console, errors;
    std::vector<bool> raised;
    Engine::Connection connection;
};

TEST_F(FirebaseManagerTest, StartsTheServicesInOrderAfterTheDependencyCheck) {
    manager->Init(record);
    EXPECT_EQ(FbRemoteConfig::configData, &record.firebaseRemoteConfigData) << "the cache is readable at once";
    EXPECT_FALSE(FirebaseManager::firebaseInitialized);
    EXPECT_FALSE(FbAnalytics::isInited);
    StepSeconds(0.05);
    EXPECT_FALSE(FirebaseManager::firebaseInitialized) << "the check answers later";

    StepSeconds(2);
    EXPECT_TRUE(FirebaseManager::firebaseInitialized);
    EXPECT_EQ(manager->dependencyStatus, DependencyStatus::Available);
    EXPECT_TRUE(FbAnalytics::isInited);
    EXPECT_EQ(sdk->Services()->analytics.userProperties.at("cohort"), "spring");
    // The record lists its values as pairs. Starting the services also fills the dictionaries
    // beside them, and at() throws if the key did not get there.
    EXPECT_EQ(record.firebaseAnalyticsData.userPropertiesDictionary.at("cohort"), "spring");
    EXPECT_EQ(record.firebaseRemoteConfigData.stringValuesDictionary.at("message"), "{\"isActive\":false}");
    EXPECT_EQ(raised, std::vector<bool>{false}) << "no server file: the fetch failed";
    EXPECT_EQ(sdk->Services()->messaging.topics, std::vector<std::string>{"HS"});
    EXPECT_EQ(sdk->Services()->permissions.requests, std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
    EXPECT_FALSE(FbRemoteConfig::AutoFetchEnabled());
    // Guards the access to the first line below.
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], "FireBase initialized");

    // Only the relative order of these four steps is checked, and other rows may lie between them.
    // The position moves on when the next expected step turns up, so it reaches 4 only if they
    // come in this order. A permission request ahead of the defaults would be passed over and
    // leave it at 3.
    const std::vector<std::string> order = {"app/dependencies", "analytics/user_property", "remote_config/defaults",
                                            "permission/request"};
    auto steps = CloudSteps();
    size_t at = 0;
    for (const auto& s : steps)
        if (at < order.size() && s == order[at]) ++at;
    EXPECT_EQ(at, order.size()) << ::testing::PrintToString(steps);
}

TEST_F(FirebaseManagerTest, AFailedDependencyCheckLeavesEveryServiceOff) {
    for (const char* status : {"UnavailableMissing", "UnavailableUpdaterequired", "UnavailableOther", "Bogus"}) {
        SetUp();
        sdk->dependencyStatus = status;
        manager->Init(record);
        StepSeconds(3);
        // A status name that is not known is treated as UnavailableOther, so for "Bogus" the
        // message and the stored status show that name.
        std::string name = std::string(status) == "Bogus" ? "UnavailableOther" : status;
        EXPECT_EQ(errors, std::vector<std::string>{"Could not resolve all Firebase dependencies: " + name}) << status;
        EXPECT_FALSE(FirebaseManager::firebaseInitialized) << status;
        EXPECT_EQ(DependencyStatusName(manager->dependencyStatus), name);
        EXPECT_TRUE(raised.empty()) << status << ": no fetch, no event";
        EXPECT_EQ(FbRemoteConfig::configData, &record.firebaseRemoteConfigData);
        // Removes the dependency error, so the comparison below sees only the line LogEvent writes
        // while the services are off.
        console.clear();
        FbAnalytics::LogEvent("level_start");
        EXPECT_EQ(console, std::vector<std::string>{"Firebase not inited"}) << status;
        EXPECT_TRUE(sdk->Services()->messaging.topics.empty());
        // SetUp does not empty these two lists, so they are cleared here for the next status.
        errors.clear();
        raised.clear();
    }
}

TEST_F(FirebaseManagerTest, InsideTheEditorOnlyTestingStartsTheServices) {
    // With this flag set and isTesting left alone, Init still makes the record readable as the
    // cache but does not even begin the dependency check, hence the count of 0 and the empty
    // trace.
    FirebaseManager::inEditor = true;
    manager->Init(record);
    StepSeconds(3);
    EXPECT_EQ(FbRemoteConfig::configData, &record.firebaseRemoteConfigData);
    EXPECT_FALSE(FirebaseManager::firebaseInitialized);
    EXPECT_EQ(sdk->Services()->dependencyChecks, 0);
    EXPECT_TRUE(CloudSteps().empty());

    SetUp();
    FirebaseManager::inEditor = true;
    // This is the one setting that differs from the first half, and it is enough to let the
    // services start inside the editor.
    manager->isTesting = true;
    manager->Init(record);
    StepSeconds(3);
    EXPECT_TRUE(FirebaseManager::firebaseInitialized);
}

TEST_F(FirebaseManagerTest, RealTimeUpdatesListenUntilTheManagerIsDestroyed) {
    record.firebaseRemoteConfigData.EnableRealTimeUpdates = true;
    manager->Init(record);
    StepSeconds(2);
    EXPECT_TRUE(FbRemoteConfig::AutoFetchEnabled());
    Engine::Scenes().Destroy(&manager->gameObject());
    // A frame has to pass before the effect of the destruction is checked.
    StepFrames(1);
    EXPECT_FALSE(FbRemoteConfig::AutoFetchEnabled());
}

TEST_F(FirebaseManagerTest, AnotherSdkCanTakeTheLocalOnesPlace) {
    // This context runs an action as soon as it is handed over, so the dependency answer does not
    // wait for engine time and one frame is enough below.
    auto other = std::make_shared<LocalCloudServices>(
        LocalCloudContext{[](float, std::function<void()> action) { action(); }, nullptr}, LocalCloudFiles{}, 0.0f);
    other->dependencyStatus = DependencyStatus::UnavailablePermission;
    // Has to come before Init. The fixture's local SDK is still assigned to the manager, and its
    // count of 0 checks shows that the one set here takes precedence.
    manager->SetSdk(other);
    manager->Init(record);
    StepFrames(1);
    EXPECT_EQ(other->dependencyChecks, 1);
    EXPECT_EQ(sdk->Services()->dependencyChecks, 0);
    EXPECT_EQ(errors, std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailablePermission"});
}

}  // namespace
