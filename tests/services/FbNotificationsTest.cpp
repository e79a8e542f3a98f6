/*
 * Exercises the push notification wrapper together with the local messaging and permission
 * services. Messages reach FbNotifications::CloudEvents by two paths: some tests hand them to the
 * messaging service directly, others write lines to an inbox file that the local SDK component
 * reads as engine time passes. On both paths Init has to come first, and the tests run pending
 * work or step the engine before they look at the list. The parsing of single lines is also
 * checked by itself, without an engine fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "services/FbNotifications.h"
#include "services/local/LocalCloudSdk.h"
#include "support/CloudFixture.h"

using namespace Vintrel;
using Pairs = std::vector<FBCloudEventData>;

namespace {

// The accessors go through the cloud member at each call, so they still give the current services
// after a test has called SetUp again.
class FbNotificationsTest : public TestSupport::CloudTest {
protected:
    LocalMessaging& Messaging() { return cloud->messaging; }
    LocalPermissions& Permissions() { return cloud->permissions; }
};

TEST_F(FbNotificationsTest, MessagesAddTheirDataPairsInOrder) {
    FbNotifications::Init("HS");
    // Lets the work queued by Init finish before the first message is delivered.
    RunPending();
    CloudMessage three;
    // The keys are out of alphabetical order on purpose: a sorted container would hand back alpha,
    // mid, zeta and fail the comparison.
    three.Data = {{"zeta", "1"}, {"alpha", "2"}, {"mid", "3"}};
    three.Notification = CloudNotification{"Title", "Body", "news"};
    Messaging().Deliver(three);
    RunPending();
    EXPECT_EQ(FbNotifications::CloudEvents, (Pairs{{"zeta", "1"}, {"alpha", "2"}, {"mid", "3"}}));
    Messaging().Deliver(CloudMessage{});
    RunPending();
    EXPECT_EQ(FbNotifications::CloudEvents.size(), 3u) << "a message without data adds nothing";
    Messaging().Deliver(three);
    RunPending();
    EXPECT_EQ(FbNotifications::CloudEvents.size(), 6u) << "the list is never cleared";
}

TEST_F(FbNotificationsTest, InitSubscribesToTheTopicOnceWithoutRetrying) {
    struct Case {
        bool fail;
        std::vector<std::string> topics;
    } cases[] = {{false, {"HS"}}, {true, {}}};
    for (const auto& c : cases) {
        // The second case expects no topics and a single subscribe row, so nothing of the first
        // case may be left in the services or the trace.
        SetUp();
        Messaging().failSubscribe = c.fail;
        FbNotifications::Init("HS");
        RunPending();
        // Leaves time for a delayed retry to show itself; it would appear as a second subscribe
        // row.
        StepSeconds(2);
        RunPending();
        EXPECT_EQ(Messaging().topics, c.topics) << c.fail;
        auto rows = CloudTrace("messaging");
        int subscribes = 0;
        // The comparison gives 0 or 1, so the sum is the number of subscribe rows.
        for (const auto& r : rows) subscribes += r["event"] == "subscribe";
        EXPECT_EQ(subscribes, 1) << c.fail;
    }
    EXPECT_TRUE(FbNotifications::LogTaskCompletion(TaskStatus::Completed, "SubscribeAsync"));
    EXPECT_FALSE(FbNotifications::LogTaskCompletion(TaskStatus::Faulted, "SubscribeAsync"));
    EXPECT_FALSE(FbNotifications::LogTaskCompletion(TaskStatus::Canceled, "SubscribeAsync"));
}

TEST_F(FbNotificationsTest, TheTokenArrivesButIsNeverWrittenAnywhere) {
    std::string token;
    // Subscribes before Init, so a token that arrives during start-up is not missed.
    Engine::Connection spy = Messaging().TokenReceived().Subscribe([&](const std::string& t) { token = t; });
    FbNotifications::Init("HS");
    RunPending();
    // The searches below depend on this: an empty string is found at position 0 of any text, so
    // they would report a leak in each line.
    ASSERT_FALSE(token.empty());
    for (const auto& r : Engine::Trace::Records()) EXPECT_EQ(r.dump().find(token), std::string::npos) << r.dump();
    for (const auto& line : console) EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_TRUE(console.empty()) << "the wrapper's diagnostics produce no output";
}

TEST_F(FbNotificationsTest, ToggleTokenOnInitFlipsTheServiceSetting) {
    ASSERT_TRUE(Messaging().TokenRegistrationOnInitEnabled());
    FbNotifications notifications;
    // Two toggles tell a flip from a plain switch-off: the setting goes from on to off and back to
    // on.
    notifications.ToggleTokenOnInit();
    EXPECT_FALSE(Messaging().TokenRegistrationOnInitEnabled());
    notifications.ToggleTokenOnInit();
    EXPECT_TRUE(Messaging().TokenRegistrationOnInitEnabled());
}

TEST_F(FbNotificationsTest, ThePermissionIsAskedForUntilGranted) {
    // The order of the cases matters. Both refusals come before the grant, because a grant is
    // stored and ends the asking, while the later cases show that a request is still made after
    // either kind of refusal.
    struct Case {
        LocalPermissions::Answer answer;
        const char* traced;
        bool grantedAfter;
    } cases[] = {{LocalPermissions::Answer::Denied, "denied", false},
                 {LocalPermissions::Answer::DeniedForGood, "denied_for_good", false},
                 {LocalPermissions::Answer::Granted, "granted", true}};
    for (const auto& c : cases) {
        SetUp();  // a new start: the permission store is read again from the data folder
        Permissions().answer = c.answer;
        FbNotifications::RequestPermission();
        // The request is recorded as soon as it is made. After the pending work has run the trace
        // holds two rows, the second of them with the answer.
        EXPECT_EQ(Permissions().requests.size(), 1u) << c.traced;
        RunPending();
        auto rows = CloudTrace("permission");
        ASSERT_EQ(rows.size(), 2u) << c.traced;
        EXPECT_EQ(rows[1]["answer"], c.traced);
        EXPECT_EQ(Permissions().HasUserAuthorizedPermission(FbNotifications::NotificationPermission), c.grantedAfter);
    }
    SetUp();
    EXPECT_TRUE(Permissions().HasUserAuthorizedPermission(FbNotifications::NotificationPermission))
        << "a granted permission is remembered across starts";
    FbNotifications::RequestPermission();
    EXPECT_TRUE(Permissions().requests.empty()) << "already granted: no request";
}

/// The inbox file, read by the local SDK component while messaging runs.
class PushInboxTest : public TestSupport::EngineTest {
protected:
    // Installs the component's own services as the current SDK, so the wrapper and the inbox
    // reader share one messaging service. The engine fixture must be set up before the scene is
    // made.
    void SetUp() override {
        EngineTest::SetUp();
        sdk = NewScene().CreateObject("Sdk")->AddComponent<LocalCloudSdk>();
        CloudSdk::Install(sdk->Services());
    }
    LocalCloudSdk* sdk = nullptr;
};

TEST_F(PushInboxTest, MessagesInTheInboxFileAreDeliveredOnceMessagingRuns) {
    const std::string inbox = dir.File("push_inbox.jsonl");
    // The data may be an object or a list of pairs. The list keeps its written order, so "b"
    // arrives before "a". The middle line is not JSON and must not stop the line after it from
    // being read.
    TestSupport::WriteFile(inbox, R"({"data": {"offer": "hat", "stars": "20"}, "notification": {"title": "Sale"}})"
                                  "\n"
                                  "not a message\n"
                                  R"({"data": [["b", "1"], ["a", "2"]], "from": "/topics/HS"})"
                                  "\n");
    StepSeconds(2);
    EXPECT_TRUE(FbNotifications::CloudEvents.empty()) << "nothing is read before the service starts";
    FbNotifications::Init("HS");
    StepSeconds(2);
    EXPECT_EQ(FbNotifications::CloudEvents, (Pairs{{"offer", "hat"}, {"stars", "20"}, {"b", "1"}, {"a", "2"}}));
    EXPECT_FALSE(std::filesystem::exists(inbox)) << "the inbox is emptied once read";
    // Three lines but two messages: the unreadable one is not counted as delivered.
    EXPECT_EQ(sdk->Services()->messaging.messagesDelivered, 2);

    // A file that appears later is picked up as well, so the inbox is watched for as long as
    // messaging runs. The line has no newline at its end and still counts.
    TestSupport::WriteFile(inbox, R"({"data": {"late": "yes"}})");
    StepSeconds(1.5);
    EXPECT_EQ(FbNotifications::CloudEvents.back(), (FBCloudEventData{"late", "yes"}));
}

}  // namespace

namespace {

TEST(PushLineTest, MembersOfTheWrongKindRefuseTheMessageWithoutThrowing) {
    // Each line is valid JSON, so a refusal comes from ParseMessage and not from the JSON parser.
    // A null member counts as absent. The number 5 is accepted as a value in a data object,
    // whereas a number inside a list pair is refused.
    struct Case {
        const char* line;
        bool accepted;
    } cases[] = {
        {R"({"from": 9})", false},
        {R"({"link": [1, 2]})", false},
        {R"({"from": {"a": 1}})", false},
        {R"({"link": true})", false},
        {R"({"notification": {"title": 5}})", false},
        {R"({"notification": {"body": ["x"]}})", false},
        {R"({"notification": "hello"})", false},
        {R"({"data": "text"})", false},
        {R"({"data": [["a", 1]]})", false},
        {R"({"data": [["a"]]})", false},
        {R"([1, 2])", false},
        {R"("text")", false},
        {R"({"from": null, "link": null, "notification": null})", true},
        {R"({"from": "/topics/HS", "link": "https://example.org/x", "data": {"n": 5}})", true},
    };
    for (const auto& c : cases) {
        // Declared outside the assertion so that the result is still in scope for the check after
        // it.
        std::optional<CloudMessage> m;
        EXPECT_NO_THROW(m = LocalMessaging::ParseMessage(Engine::Json::parse(c.line))) << c.line;
        EXPECT_EQ(m.has_value(), c.accepted) << c.line;
    }
    auto m = LocalMessaging::ParseMessage(Engine::Json::parse(R"({"from": "/topics/HS", "data": {"n": 5}})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->From, "/topics/HS");
    // The number 5 from the data object arrives as the text "5".
    EXPECT_EQ(m->Data, (std::vector<std::pair<std::string, std::string>>{{"n", "5"}}));
}

TEST_F(PushInboxTest, BadLinesAreLoggedByLengthOnlyAndTheRestStillArrive) {
    std::vector<std::string> console;
    Engine::Console::SetSink([&](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
    const std::string inbox = dir.File("push_inbox.jsonl");
    const std::string secret = "SECRET-TEXT-FROM-OUTSIDE";
    // Two bad lines and one good one. The first is valid JSON with a number where text belongs,
    // and carries the secret in another member; the second is 5000 opening brackets that never
    // close. Only {"ok": "1"} may get through.
    TestSupport::WriteFile(inbox, std::string(R"({"from": 9, "note": ")") + secret + "\"}\n" + std::string(5000, '[') +
                                      "\n" + R"({"data": {"ok": "1"}})" + "\n");
    FbNotifications::Init("HS");
    StepSeconds(2);
    EXPECT_EQ(FbNotifications::CloudEvents, (Pairs{{"ok", "1"}}));
    int warnings = 0;
    for (const auto& line : console) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // Four brackets in a row are enough to recognise even a shortened copy of the second line.
        EXPECT_EQ(line.find("[[[["), std::string::npos) << line;
        warnings += line.find("not a push message (") != std::string::npos;
    }
    // One warning for each refused line, and none for the good one.
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(std::filesystem::exists(inbox));
    // Neither file may remain, because a leftover .taken file is read again by a later run and its
    // messages would arrive twice.
    EXPECT_FALSE(std::filesystem::exists(inbox + ".taken"));
}

TEST_F(PushInboxTest, AnInboxLeftTakenByAnInterruptedRunIsReadFirstAndAnOversizedOneIsDropped) {
    const std::string inbox = dir.File("push_inbox.jsonl");
    // Both files exist at once. The one already taken holds the older message, so "first" has to
    // be delivered ahead of "second".
    TestSupport::WriteFile(inbox + ".taken", R"({"data": {"first": "1"}})");
    TestSupport::WriteFile(inbox, R"({"data": {"second": "2"}})");
    FbNotifications::Init("HS");
    StepSeconds(3);
    EXPECT_EQ(FbNotifications::CloudEvents, (Pairs{{"first", "1"}, {"second", "2"}}));

    // One byte above the limit is the smallest size that is refused. The file has to disappear, or
    // it would be met again at the next read, and the list keeps just the two messages from
    // before.
    TestSupport::WriteFile(inbox, std::string(LocalMessaging::MaxInboxBytes + 1, '\n'));
    StepSeconds(2);
    EXPECT_FALSE(std::filesystem::exists(inbox));
    EXPECT_EQ(FbNotifications::CloudEvents.size(), 2u);
}

}  // namespace
