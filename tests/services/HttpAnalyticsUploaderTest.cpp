/*
 * Runs the analytics uploader against a local web server and checks both what the server receives
 * and which outcome the callback reports. The first tests use the uploader alone; the later ones
 * put it behind the analytics service, where the outcome decides whether records stay in `unsent`
 * or leave it. Uploads progress while frames are stepped, so a test sets the server's answer,
 * starts an upload, then waits with FramesUntil before it reads results. The last test replaces
 * the whole service to show that the queue is carried over by the data folder.
 */
#include <gtest/gtest.h>

#include <optional>

#include "services/HttpAnalyticsUploader.h"
#include "support/CloudFixture.h"
#include "support/HttpWait.h"
#include "support/LocalWebServer.h"

using namespace Vintrel;
using TestSupport::FramesUntil;

namespace {

class HttpAnalyticsUploaderTest : public TestSupport::CloudTest {
protected:
    /// The "events" of every batch the server got at `path`.
    std::vector<Engine::Json> Batches(const std::string& path) const {
        // One entry per request in order of arrival, so a batch that is sent again after a refusal
        // appears again here.
        std::vector<Engine::Json> out;
        for (const auto& r : server.Requests())
            if (r.path == path) out.push_back(Engine::Json::parse(r.body)["events"]);
        return out;
    }
    std::vector<std::string> Names(const Engine::Json& events) const {
        std::vector<std::string> out;
        // A record without a name is listed by its kind, so {"kind":"reset"} gives "reset".
        for (const auto& e : events) out.push_back(e.value("name", e.value("kind", "")));
        return out;
    }

    TestSupport::LocalWebServer server;
};

TEST_F(HttpAnalyticsUploaderTest, ABatchIsPostedAsJsonEventsAndA2xxIsDelivered) {
    server.Answer("/collect", 204, "");
    HttpAnalyticsUploader uploader(server.Url("/collect"));
    // The third line is deliberately not JSON: it must travel as a plain JSON string beside the
    // two objects, neither dropped nor spoiling the batch.
    const std::vector<std::string> lines = {
        R"({"kind":"event","name":"level_start","params":{"level_num":"Level 1"},"rt":1.5})",
        R"({"kind":"user_property","name":"skin","value":"red","rt":2})", "not json"};
    std::optional<bool> delivered;
    uploader.Upload(lines, [&](bool d) { delivered = d; });
    // This asks whether the optional holds a value, not what the bool in it says, so a callback
    // that had already run with false would fail here too.
    EXPECT_FALSE(delivered) << "never inside Upload";
    ASSERT_TRUE(FramesUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(*delivered);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    // Both sides are compared as parsed JSON, so spacing in the posted body does not matter, but
    // the order of the three events does.
    Engine::Json expected = {
        {"events", {Engine::Json::parse(lines[0]), Engine::Json::parse(lines[1]), Engine::Json("not json")}}};
    EXPECT_EQ(Engine::Json::parse(requests[0].body), expected);
}

// One server answer and the outcome the uploader must report for it. The name becomes the end of
// the test's name, so it must be unique and hold only letters, digits or underscores.
struct DeliveryCase {
    const char* name;
    int status;  // 0: the connection is refused
    bool delivered;
};

class HttpAnalyticsDeliveryTest : public HttpAnalyticsUploaderTest,
                                  public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(HttpAnalyticsDeliveryTest, OnlyA2xxAnswerIsDelivered) {
    const DeliveryCase& c = GetParam();
    TestSupport::RefusingPort refusing;
    server.Answer("/collect", c.status, "{}");
    // With status 0 the uploader is pointed at the refusing port, so the answer set on the server
    // above is never asked for in that case.
    HttpAnalyticsUploader uploader(c.status ? server.Url("/collect") : refusing.Url("/collect"));
    std::optional<bool> delivered;
    uploader.Upload({R"({"kind":"reset"})"}, [&](bool d) { delivered = d; });
    ASSERT_TRUE(FramesUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, c.delivered);
}

// The body is "{}" in each case, so the status alone separates success from failure: 200, 202 and
// 204 count as delivered, while 400, 429, 500, 503 and a refused connection do not.
INSTANTIATE_TEST_SUITE_P(HttpAnalytics, HttpAnalyticsDeliveryTest,
                         ::testing::Values(DeliveryCase{"Ok", 200, true}, DeliveryCase{"Accepted", 202, true},
                                           DeliveryCase{"NoContent", 204, true}, DeliveryCase{"BadRequest", 400, false},
                                           DeliveryCase{"TooManyRequests", 429, false},
                                           DeliveryCase{"ServerError", 500, false},
                                           DeliveryCase{"Unavailable", 503, false}, DeliveryCase{"Refused", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the analytics service: a batch the server refused stays and goes again, first and in
// order, with the next one; records made while an upload is on its way follow once it is
// delivered.
TEST_F(HttpAnalyticsUploaderTest, UndeliveredLinesAreOfferedAgainWithTheNextBatch) {
    LocalAnalytics& analytics = cloud->analytics;
    analytics.SetUploader(std::make_shared<HttpAnalyticsUploader>(server.Url("/collect")));
    server.Answer("/collect", 503, "");
    analytics.LogEvent("level_start", "level_num", std::string("Level 1"));
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    // The extra frames give an immediate retry the chance to show itself; without them the count
    // of one would prove little.
    StepFrames(3);
    ASSERT_EQ(Batches("/collect").size(), 1u) << "a refused batch is not retried at once";
    EXPECT_EQ(analytics.unsent.size(), 1u) << "kept after a refused upload";

    server.Answer("/collect", 200, "");
    // This record starts the second upload, which carries the kept level_start and then
    // level_over. The level_retry logged next finds that upload running, so it waits and goes
    // alone as the third batch.
    analytics.LogEvent("level_over");
    analytics.LogEvent("level_retry");  // while the second batch is on its way
    EXPECT_EQ(Engine::Http::PendingCount(), 1) << "one upload at a time";
    // Both conditions are needed: three batches show that the last request arrived, and a pending
    // count of zero that its answer came back. Only then can `unsent` be judged.
    ASSERT_TRUE(FramesUntil([&] { return Batches("/collect").size() == 3u && Engine::Http::PendingCount() == 0; }));
    auto batches = Batches("/collect");
    EXPECT_EQ(Names(batches[1]), (std::vector<std::string>{"level_start", "level_over"}));
    EXPECT_EQ(batches[1][0]["params"]["level_num"], "Level 1");
    EXPECT_EQ(Names(batches[2]), std::vector<std::string>{"level_retry"});
    EXPECT_TRUE(analytics.unsent.empty());
    EXPECT_EQ(Lines("analytics.jsonl").size(), 3u) << "the local store keeps every record";

    // Collects one outcome per upload from the trace: false for the 503, then true for each of the
    // two batches answered with 200.
    std::vector<bool> outcomes;
    for (const auto& row : CloudTrace("analytics"))
        if (row["event"] == "upload") outcomes.push_back(row["delivered"]);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true, true}));
}

TEST_F(HttpAnalyticsUploaderTest, ANewUploaderTakesOverABatchTheOldOneStillHolds) {
    LocalAnalytics& analytics = cloud->analytics;
    // The test keeps its own pointer, so the old uploader stays alive after it is replaced. Its
    // late answer must therefore be ignored by the service, not merely lost with the uploader.
    auto slow = std::make_shared<HttpAnalyticsUploader>(server.Url("/hold"));
    analytics.SetUploader(slow);
    analytics.LogEvent("level_start");
    ASSERT_TRUE(FramesUntil([&] { return !server.Requests().empty(); })) << "the slow upload is running";

    server.Answer("/collect", 500, "");
    // Setting an uploader sends the waiting records by itself; no new event is logged before the
    // batch shows up at /collect.
    analytics.SetUploader(std::make_shared<HttpAnalyticsUploader>(server.Url("/collect")));
    server.Release();  // the old upload now answers 200, too late to count
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    ASSERT_EQ(Batches("/collect").size(), 1u);
    EXPECT_EQ(Names(Batches("/collect")[0]), std::vector<std::string>{"level_start"});
    // The new uploader got a 500, so the record stays. Had the old uploader's 200 been counted,
    // the queue would be empty.
    EXPECT_EQ(analytics.unsent.size(), 1u) << "only the current uploader's answer counts";
}

TEST_F(HttpAnalyticsUploaderTest, AnUploaderDestroyedMidUploadNeverAnswers) {
    // Declared outside the inner scope so that it outlives the uploader, and a late callback would
    // be counted here.
    int calls = 0;
    {
        HttpAnalyticsUploader uploader(server.Url("/hold"));
        uploader.Upload({R"({"kind":"reset"})"}, [&](bool) { ++calls; });
        ASSERT_TRUE(FramesUntil([&] { return !server.Requests().empty(); }));
    }
    server.Release();
    EXPECT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    StepFrames(5);
    EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

TEST_F(HttpAnalyticsUploaderTest, UndeliveredLinesSurviveARestartAndGoWhenTheServerReturns) {
    server.Answer("/collect", 503, "");
    cloud->analytics.SetUploader(std::make_shared<HttpAnalyticsUploader>(server.Url("/collect")));
    cloud->analytics.LogEvent("level_start", "level_num", std::string("Level 1"));
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    cloud->analytics.LogEvent("level_over");
    StepFrames(2);
    // Copied by value, because the service that holds these ids is replaced below.
    const std::string firstSession = cloud->analytics.sessionId;
    const std::string install = cloud->analytics.installId;
    ASSERT_EQ(cloud->analytics.unsent.size(), 2u);
    EXPECT_EQ(Lines(LocalAnalytics::QueueFile).size(), 2u) << "the queue is on disk";

    // The next run: a new service over the same data folder.
    pending.clear();
    Vintrel::LocalCloudContext context;
    // The delay is dropped and the action only stored, so a timed retry runs when the test calls
    // RunPending and not by the clock.
    context.post = [this](float, std::function<void()> action) { pending.push_back(std::move(action)); };
    // The new service is built before the assignment lets go of the old one, so it can only find
    // records already written to disk, not ones saved at shutdown.
    cloud = std::make_shared<Vintrel::LocalCloudServices>(context, Vintrel::LocalCloudFiles{}, 0.0f);
    LocalAnalytics& next = cloud->analytics;
    EXPECT_EQ(next.unsent.size(), 2u) << "offered again at the next start";
    EXPECT_EQ(next.installId, install);
    EXPECT_NE(next.sessionId, firstSession);

    // The restored queue is sent as soon as the uploader is set; the server still answers 503, so
    // both records must remain.
    next.SetUploader(std::make_shared<HttpAnalyticsUploader>(server.Url("/collect")));
    ASSERT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    EXPECT_EQ(next.unsent.size(), 2u) << "the server is still down";
    // The server returns; the retry timer (run by hand here) sends the queue.
    server.Answer("/collect", 200, "");
    RunPending();
    ASSERT_TRUE(FramesUntil([&] { return next.unsent.empty() && Engine::Http::PendingCount() == 0; }));
    // The earlier refused batches are in the list too, so only the last one is the delivery being
    // checked.
    auto last = Batches("/collect").back();
    EXPECT_EQ(Names(last), (std::vector<std::string>{"level_start", "level_over"}));
    for (const auto& e : last) {
        // A time in seconds would be about a thousand times too small to pass this bound, and a
        // time since start smaller still.
        EXPECT_GT(e["ts"].get<int64_t>(), 1700000000000LL) << "wall-clock milliseconds";
        // The second run sends these records, yet they carry the first run's session, so the id
        // must be fixed when a record is made and not when it is posted.
        EXPECT_EQ(e["session"], firstSession) << "the run it was recorded in";
        EXPECT_EQ(e["install"], install);
        EXPECT_FALSE(e["app"].get<std::string>().empty());
    }
    EXPECT_TRUE(Lines(LocalAnalytics::QueueFile).empty()) << "delivered lines leave the disk queue";
}

}  // namespace
