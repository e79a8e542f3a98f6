/*
 * Checks how FbAnalytics passes settings and events to the local service, and how that service
 * queues records for an uploader. Before Init calls are dropped with a console note; afterwards
 * events reach the service, which also writes them to analytics.jsonl if collection is on. The
 * tests therefore compare the console, the service's fields and the files. Instance id answers
 * come only with RunPending, while the scripted uploader answers inside the upload call.
 */
#include <gtest/gtest.h>

#include "services/FbAnalytics.h"
#include "support/CloudFixture.h"

using Vintrel::FbAnalytics;
using Vintrel::LocalAnalytics;
using Vintrel::TaskStatus;
using Strings = std::vector<std::string>;

namespace {

class FbAnalyticsTest : public TestSupport::CloudTest {
protected:
    Vintrel::LocalAnalytics& Service() { return cloud->analytics; }
};

TEST_F(FbAnalyticsTest, EveryFormIsDroppedBeforeInitWithANote) {
    FbAnalytics::LogEvent("level_start");
    FbAnalytics::LogEvent("level_over", "level_num", std::string("Level 2"));
    FbAnalytics::LogEvent("level_completed", "stars_collected", 3);
    FbAnalytics::LogEvent("ratio", "value", 0.5);
    FbAnalytics::LogEvent("level_over", {{"level_num", std::string("Level 2")}});
    FbAnalytics::ResetAnalyticsData();
    // Five events and one reset make six calls, and each leaves the same note.
    EXPECT_EQ(console, Strings(6, "Firebase not inited"));
    EXPECT_TRUE(Service().events.empty());
    EXPECT_EQ(Service().resets, 0);
    EXPECT_TRUE(Lines("analytics.jsonl").empty());
}

TEST_F(FbAnalyticsTest, InitSetsPropertiesUserIdAndTimeOutWithoutPrintingTheId) {
    // The id has 11 characters, and that length is all the console may show. The service itself
    // still receives the full id.
    FbAnalytics::Init(true, {{"cohort", "spring"}, {"store", "play"}}, "player-8841", 45);
    EXPECT_TRUE(FbAnalytics::isInited);
    EXPECT_EQ(console, (Strings{"Setting User Property cohort=spring", "Setting User Property store=play",
                                "Setting User ID <redacted, 11 chars>", "Setting DurationInMinutes 45"}));
    EXPECT_TRUE(Service().collectionEnabled);
    EXPECT_EQ(Service().userProperties.at("store"), "play");
    EXPECT_EQ(Service().userId, "player-8841");
    EXPECT_EQ(Service().sessionTimeoutMinutes, 45);
    for (const auto& row : CloudTrace("analytics"))
        EXPECT_EQ(row.dump().find("player-8841"), std::string::npos) << row.dump();
}

TEST_F(FbAnalyticsTest, NoUserIdAndATimeOutOfZeroOrLessLeaveTheServiceAlone) {
    // Both -1 and 0 mean that no time-out is set, so the service keeps its initial 0 and nothing
    // is logged.
    for (int minutes : {-1, 0}) {
        console.clear();
        FbAnalytics::Init(true, {}, "", minutes);
        EXPECT_TRUE(console.empty()) << minutes;
        EXPECT_EQ(Service().sessionTimeoutMinutes, 0) << minutes;
        EXPECT_EQ(Service().userId, "") << minutes;
    }
}

TEST_F(FbAnalyticsTest, WithCollectionOffEventsStillReachTheServiceButAreNotCollected) {
    FbAnalytics::Init(false, {}, "", -1);
    EXPECT_TRUE(FbAnalytics::isInited);
    EXPECT_FALSE(Service().collectionEnabled);
    FbAnalytics::LogEvent("reward_revive");
    // Collection off differs from not being initialised: the event is kept and traced, marked as
    // not collected, and only the line in the local store is left out.
    ASSERT_EQ(Service().events.size(), 1u);
    EXPECT_FALSE(Service().events[0].collected);
    EXPECT_TRUE(Lines("analytics.jsonl").empty());
    auto rows = CloudTrace("analytics");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()["collected"], false);
}

TEST_F(FbAnalyticsTest, EachFormWritesItsLineAndItsRecord) {
    FbAnalytics::Init(true, {}, "", -1);
    FbAnalytics::LogEvent("reward_revive");
    FbAnalytics::LogEvent("level_over", "level_num", std::string("Level 4"));
    FbAnalytics::LogEvent("level_completed", "stars_collected", 3);
    FbAnalytics::LogEvent("speed", "ratio", 0.25);
    FbAnalytics::LogEvent("level_completed", {{"level_num", std::string("Level 0")}, {"stars_collected", int64_t{3}}});
    EXPECT_EQ(console, (Strings{"Logging firebase event reward_revive",
                                "Logging firebase event level_over with parameter level_num = Level 4",
                                "Logging firebase event level_completed with parameter stars_collected = 3",
                                "Logging firebase event speed with parameter ratio = 0.25",
                                "Logging firebase event level_completed with parameters"}));
    auto lines = Lines("analytics.jsonl");
    // An ASSERT, because the lines are indexed below and a short list would be read out of range.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["name"], "reward_revive");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"]["level_num"], "Level 4");
    EXPECT_EQ(lines[2]["params"]["stars_collected"], 3);
    EXPECT_DOUBLE_EQ(lines[3]["params"]["ratio"].get<double>(), 0.25);
    // The number has to stay an integer in the file; 3.0 would compare equal to 3 but fail this
    // check.
    EXPECT_TRUE(lines[4]["params"]["stars_collected"].is_number_integer());
    EXPECT_EQ(lines[4]["params"]["level_num"], "Level 0");
    EXPECT_EQ(Service().events[4].parameters[1], (FbAnalytics::Parameter{"stars_collected", int64_t{3}}));
}

TEST_F(FbAnalyticsTest, ResetIsPassedOnOnceStarted) {
    FbAnalytics::Init(true, {{"cohort", "spring"}}, "", -1);
    // Init has logged the user property, so the console is cleared to leave only the line from the
    // reset.
    console.clear();
    FbAnalytics::ResetAnalyticsData();
    EXPECT_EQ(console, Strings{"Reset analytics data."});
    EXPECT_EQ(Service().resets, 1);
    // The reset drops the "cohort" property set by Init, not just recorded events.
    EXPECT_TRUE(Service().userProperties.empty());
}

TEST_F(FbAnalyticsTest, TheInstanceIdIsLoggedForEachWayTheRequestEnds) {
    struct Case {
        const char* name;
        bool fail, cancel;
        TaskStatus status;
        const char* prefix;
    } cases[] = {
        {"completed", false, false, TaskStatus::Completed, "App instance ID: "},
        {"cancelled", false, true, TaskStatus::Canceled, "App instance ID fetch was canceled."},
        {"failed", true, false, TaskStatus::Faulted, "Encounted an error fetching app instance ID "},
    };
    for (const auto& c : cases) {
        console.clear();
        // Both flags are set in every round, so the cancellation of one case does not carry over
        // into the next.
        Service().failInstanceId = c.fail;
        Service().cancelInstanceId = c.cancel;
        // Starts empty, so a callback that never ran can be told from one that reported a status.
        std::optional<TaskStatus> seen;
        FbAnalytics::DisplayAnalyticsInstanceId([&](const auto& task) { seen = task.status; });
        EXPECT_TRUE(console.empty()) << c.name << ": the answer comes later, on the game thread";
        RunPending();
        ASSERT_EQ(console.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start of the line, so the id
        // after the prefix may be anything.
        EXPECT_EQ(console[0].rfind(c.prefix, 0), 0u) << c.name << ": " << console[0];
        EXPECT_EQ(seen, c.status) << c.name;
    }
    // The console is cleared for each case, so this is the line of the last one, "failed". Keep
    // that case at the end of the table.
    EXPECT_EQ(console[0], "Encounted an error fetching app instance ID analytics instance id unavailable");
}

/// Answers every upload with the next of `answers` (true once they run out).
class ScriptedUploader : public Vintrel::IAnalyticsUploader {
public:
    void Upload(const std::vector<std::string>& lines, std::function<void(bool)> done) override {
        // The batch is stored and its answer taken off the list before `done` is called. If `done`
        // leads straight to another upload, that one finds the next answer waiting. Failed
        // attempts are recorded as well.
        batches.push_back(lines);
        bool ok = answers.empty() ? true : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        done(ok);
    }
    std::vector<bool> answers;
    std::vector<std::vector<std::string>> batches;
};

TEST_F(FbAnalyticsTest, AnUploaderGetsEveryRecordAndUndeliveredOnesAgain) {
    auto uploader = std::make_shared<ScriptedUploader>();
    // One refusal, then success: the first upload carries level_start and fails, the second
    // carries level_start and level_over and empties the queue.
    uploader->answers = {false};
    Service().SetUploader(uploader);
    FbAnalytics::Init(true, {}, "", -1);
    FbAnalytics::LogEvent("level_start", "level_num", std::string("Level 1"));
    FbAnalytics::LogEvent("level_over", "level_num", std::string("Level 1"));
    ASSERT_EQ(uploader->batches.size(), 2u);
    EXPECT_EQ(uploader->batches[0].size(), 1u);
    ASSERT_EQ(uploader->batches[1].size(), 2u) << "the first line was not delivered, so it comes again";
    EXPECT_NE(uploader->batches[1][0].find("level_start"), std::string::npos);
    EXPECT_NE(uploader->batches[1][1].find("level_over"), std::string::npos);
    EXPECT_TRUE(Service().unsent.empty());
    EXPECT_EQ(Lines("analytics.jsonl").size(), 2u) << "the local store keeps every record";
}

TEST_F(FbAnalyticsTest, UploadsGoInBoundedBatchesAndALongOutageKeepsOnlyTheNewestLinesQueued) {
    auto uploader = std::make_shared<ScriptedUploader>();
    // There must be enough refusals for the whole outage, since the uploader reports success once
    // they run out. One upload for each of the MaxUnsent + 50 events would leave 50 to spare.
    uploader->answers.assign(LocalAnalytics::MaxUnsent + 100, false);  // the server is down
    Service().SetUploader(uploader);
    FbAnalytics::Init(true, {}, "", -1);
    // Sends 50 events more than the queue holds, so the 50 oldest have to go. Counting starts at
    // 0, which makes MaxUnsent + 49 the newest number.
    for (size_t k = 0; k < LocalAnalytics::MaxUnsent + 50; ++k) FbAnalytics::LogEvent("tap", "n", static_cast<int>(k));
    ASSERT_FALSE(uploader->batches.empty());
    for (const auto& b : uploader->batches) EXPECT_LE(b.size(), LocalAnalytics::MaxBatch);
    EXPECT_EQ(Service().unsent.size(), LocalAnalytics::MaxUnsent);
    EXPECT_NE(Service().unsent.back().find(std::to_string(LocalAnalytics::MaxUnsent + 49)), std::string::npos)
        << "the newest line is kept";

    // The server is back: the queue drains in batches, oldest first.
    uploader->answers.clear();
    // Forgets the batches of the outage, so that the count below covers the recovery only.
    uploader->batches.clear();
    // A single new event has to set off the whole drain, not just one batch.
    FbAnalytics::LogEvent("tap", "n", -1);
    EXPECT_TRUE(Service().unsent.empty());
    // The division gives the fewest uploads that could empty a full queue: with limits of 1000 and
    // 100, at least 10.
    ASSERT_GE(uploader->batches.size(), LocalAnalytics::MaxUnsent / LocalAnalytics::MaxBatch);
    for (const auto& b : uploader->batches) EXPECT_LE(b.size(), LocalAnalytics::MaxBatch);
}

}  // namespace
