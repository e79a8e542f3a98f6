/*
 * Checks that answers given on another thread are heard on the game thread and in order. The
 * fixture builds the local services with its own context: `post` queues work in `pending`, and
 * `call` hands each callback to the SDK thread. A test starts a wrapper, lets RunPending work
 * through the queue and compares `heard` with the expected order, while `offThread` must stay
 * empty. The two counters show that the callbacks really left the game thread; without them the
 * other checks could pass with no second thread involved.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/FirebaseRemoteConfigData.h"
#include "engine/time/MainThread.h"
#include "services/FbAnalytics.h"
#include "services/FbNotifications.h"
#include "services/FbRemoteConfig.h"
#include "services/ICloudSdk.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"

using Vintrel::FbRemoteConfig;

namespace {

// The local SDK calling back from its own thread, as the platform SDK does: the wrappers hear
// every answer on the game thread, in the order the SDK gave them.
class CloudWorkerThreadTest : public TestSupport::CloudTest {
protected:
    // The base set-up runs first; the services built here then take the place of `cloud` and are
    // installed, so that the wrappers talk to them.
    void SetUp() override {
        CloudTest::SetUp();
        Vintrel::LocalCloudContext context;
        // The delay is dropped, so queued work runs in the order it was posted and does not wait
        // for the clock.
        context.post = [this](float, std::function<void()> action) { pending.push_back(std::move(action)); };
        context.call = [this](std::function<void()> callback) {
            // Counted where the service asks for the call, whereas the counter inside the lambda
            // is raised on the thread that runs the callback, and only if that is the game thread.
            ++handedToWorker;
            Engine::SdkThread().Run([this, callback = std::move(callback)] {
                if (std::this_thread::get_id() == game) ++onGameThread;
                callback();
            });
        };
        cloud = std::make_shared<Vintrel::LocalCloudServices>(context, Vintrel::LocalCloudFiles{}, 0.0f);
        Vintrel::CloudSdk::Install(cloud);
        game = std::this_thread::get_id();
        connection = FbRemoteConfig::OnRemoteConfigInitialized.Subscribe(
            [this](bool fetched) { Note(fetched ? "initialized fresh" : "initialized cached"); });
    }
    // Everything goes into one list, which shows the order across different wrappers. What is
    // heard on a wrong thread is listed a second time, so a failure names it.
    void Note(const std::string& what) {
        heard.push_back(what);
        if (std::this_thread::get_id() != game) offThread.push_back(what);
    }
    // Init also gets a pointer to the record, which is a fixture member so that it outlives the
    // calls in the test.
    void Start() {
        FbRemoteConfig::Init(record.GetStringValuesDictionary(), record.GetIntValuesDictionary(),
                             record.GetFloatValuesDictionary(), record.GetBoolValuesDictionary(), 0, &record);
    }

    Vintrel::FirebaseRemoteConfigData record;
    Engine::Connection connection;
    std::thread::id game;
    std::vector<std::string> heard, offThread;
    int handedToWorker = 0;
    int onGameThread = 0;
};

TEST_F(CloudWorkerThreadTest, RemoteConfigAnswersArriveOnTheGameThreadInOrder) {
    TestSupport::WriteFile(dir.File("remote_config.json"), R"({"message": "hello"})");
    Start();
    RunPending();
    // Defaults, fetch and activation each answered from the worker.
    EXPECT_GE(handedToWorker, 3);
    EXPECT_EQ(onGameThread, 0) << "the SDK really called from another thread";
    EXPECT_TRUE(FbRemoteConfig::isInitialized);
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "hello");

    // A second fetch that fails: its answer follows the first one.
    cloud->remoteConfig.outcome = Vintrel::LocalRemoteConfig::Outcome::Failure;
    // The failed fetch raises the event with false, which Note records as "initialized cached"
    // after the "initialized fresh" of the first.
    FbRemoteConfig::FetchDataAsync();
    RunPending();

    // Switched on before the push, so the update is taken up without another FetchDataAsync.
    FbRemoteConfig::EnableAutoFetch();
    cloud->remoteConfig.PushUpdate({{"message", "pushed"}});
    RunPending();
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "pushed") << "the update was activated on the game thread";

    // Two entries only: the pushed update changes the value but does not raise the initialized
    // event again.
    EXPECT_EQ(heard, (std::vector<std::string>{"initialized fresh", "initialized cached"}));
    EXPECT_TRUE(offThread.empty());
}

TEST_F(CloudWorkerThreadTest, InstanceIdsAndPushMessagesArriveOnTheGameThread) {
    Vintrel::FbAnalytics::Init(true, {}, "", -1);
    std::vector<std::string> ids;
    for (int k = 0; k < 3; ++k)
        Vintrel::FbAnalytics::DisplayAnalyticsInstanceId([this, k](const Vintrel::TaskResult<std::string>& task) {
            Note("id " + std::to_string(k) + (task.IsCompleted() ? " ok" : " failed"));
        });
    Vintrel::FbNotifications::Init("HS");
    RunPending();
    Vintrel::CloudMessage message;
    // Each pair becomes an event of its own, so this one message yields two entries in
    // CloudEvents.
    message.Data = {{"a", "1"}, {"b", "2"}};
    cloud->messaging.Deliver(message);
    RunPending();

    EXPECT_EQ(heard, (std::vector<std::string>{"id 0 ok", "id 1 ok", "id 2 ok"}));
    EXPECT_TRUE(offThread.empty());
    ASSERT_EQ(Vintrel::FbNotifications::CloudEvents.size(), 2u);
    EXPECT_EQ(Vintrel::FbNotifications::CloudEvents[0].key, "a");
    EXPECT_EQ(Vintrel::FbNotifications::CloudEvents[1].key, "b");
    EXPECT_GE(handedToWorker, 5);
    EXPECT_EQ(onGameThread, 0);
}

}  // namespace
