#include <gtest/gtest.h>

#include "services/FbCrashlytics.h"
#include "support/CloudFixture.h"

using namespace Vintrel;
using Strings = std::vector<std::string>;

namespace {

class FbCrashlyticsTest : public TestSupport::CloudTest {};

TEST_F(FbCrashlyticsTest, EachOperationWritesItsLineAndReachesTheReporter) {
    FbCrashlytics::WriteCustomLog("opened the shop");
    FbCrashlytics::SetCustomKey("level", "4");
    FbCrashlytics::SetUserID("player-8841");
    EXPECT_EQ(console, (Strings{"Logging message to Crashlytics session: opened the shop",
                                "Setting Crashlytics Custom Key: <level / 4>",
                                "Setting Crashlytics user identifier: <redacted, 11 chars>"}));
    auto lines = Lines("crashlytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "log");
    EXPECT_EQ(lines[0]["message"], "opened the shop");
    EXPECT_EQ(lines[1]["key"], "level");
    EXPECT_EQ(lines[1]["value"], "4");
    EXPECT_EQ(lines[2]["id"], "player-8841") << "the reporter's own store keeps the id";
    for (const auto& row : CloudTrace("crashlytics"))
        EXPECT_EQ(row.dump().find("player-8841"), std::string::npos) << row.dump();
}

TEST_F(FbCrashlyticsTest, ACaughtExceptionBecomesANonFatalReportWithTheKeysAndLog) {
    FbCrashlytics::WriteCustomLog("before the fault");
    FbCrashlytics::SetCustomKey("scene", "Title");
    console.clear();
    FbCrashlytics::LogCaughtException();
    EXPECT_EQ(console, Strings{"Catching an logging an exception."});
    auto lines = Lines("crashlytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    const auto& report = lines[2];
    EXPECT_EQ(report["kind"], "report");
    EXPECT_EQ(report["fatal"], false);
    EXPECT_EQ(report["type"], "InvalidOperationException");
    EXPECT_EQ(report["message"], "This exception should be caught");
    EXPECT_EQ(report["keys"]["scene"], "Title");
    EXPECT_EQ(report["log"], Engine::Json::array({"before the fault"}));
    EXPECT_EQ(cloud->crashlytics.reports, 1);
}

TEST_F(FbCrashlyticsTest, TheUncaughtTestErrorLeavesTheGame) {
    try {
        FbCrashlytics::ThrowUncaughtException();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Uncaught exception created from UI.");
    }
    EXPECT_EQ(console, Strings{"Causing a platform crash."});
    EXPECT_TRUE(Lines("crashlytics.jsonl").empty()) << "only the reporter's own handler records it";
}

TEST_F(FbCrashlyticsTest, AnArmedReporterRecordsAnErrorThatEndsTheProgram) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
    EXPECT_DEATH(
        {
            cloud->crashlytics.Arm();
            FbCrashlytics::SetCustomKey("scene", "Shop");
            // Nothing catches it: leaving a noexcept call ends the program as an uncaught error would.
            []() noexcept { FbCrashlytics::ThrowUncaughtException(); }();
        },
        "");
    GTEST_FLAG_SET(death_test_style, style);
    auto lines = Lines("crashlytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["kind"], "report");
    EXPECT_EQ(lines[1]["fatal"], true);
    EXPECT_EQ(lines[1]["type"], "InvalidOperationException");
    EXPECT_EQ(lines[1]["message"], "Uncaught exception created from UI.");
    EXPECT_EQ(lines[1]["keys"]["scene"], "Shop");
}

TEST_F(FbCrashlyticsTest, WithoutAStartedSdkTheLinesAreStillWritten) {
    CloudSdk::Install(nullptr);
    FbCrashlytics::SetCustomKey("k", "v");
    FbCrashlytics::LogCaughtException();
    EXPECT_EQ(console, (Strings{"Setting Crashlytics Custom Key: <k / v>", "Catching an logging an exception."}));
    EXPECT_TRUE(Lines("crashlytics.jsonl").empty());
}

}  // namespace
