/*
 * Checks the crash reporting wrapper from both ends: the console lines it writes and the JSON rows
 * the local reporter keeps in crashlytics.jsonl. The tests call the static FbCrashlytics
 * operations in order and then read the rows back by index. Where a process really has to die, the
 * crash runs in a death-test child that arms the reporter first, and the parent inspects the files
 * the child left in the same folder. A fatal signal takes one step more: its report waits in a
 * file of its own until a newly armed reporter picks it up.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "services/FbCrashlytics.h"
#include "services/local/LocalCrashlytics.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"

using namespace Vintrel;
using Strings = std::vector<std::string>;

namespace {

class FbCrashlyticsTest : public TestSupport::CloudTest {};

TEST_F(FbCrashlyticsTest, EachOperationWritesItsLineAndReachesTheReporter) {
    FbCrashlytics::WriteCustomLog("opened the shop");
    FbCrashlytics::SetCustomKey("level", "4");
    FbCrashlytics::SetUserID("player-8841");
    // The console shows only the length of the user id: "player-8841" has 11 characters.
    EXPECT_EQ(console, (Strings{"Logging message to Crashlytics session: opened the shop",
                                "Setting Crashlytics Custom Key: <level / 4>",
                                "Setting Crashlytics user identifier: <redacted, 11 chars>"}));
    // One row per call, in call order, so indexes 0 to 2 match the three calls above.
    auto lines = Lines("crashlytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "log");
    EXPECT_EQ(lines[0]["message"], "opened the shop");
    EXPECT_EQ(lines[1]["key"], "level");
    EXPECT_EQ(lines[1]["value"], "4");
    EXPECT_EQ(lines[2]["id"], "player-8841") << "the reporter's own store keeps the id";
    // The whole serialised row is searched, so the id is found whichever field it might have
    // slipped into.
    for (const auto& row : CloudTrace("crashlytics"))
        EXPECT_EQ(row.dump().find("player-8841"), std::string::npos) << row.dump();
}

TEST_F(FbCrashlyticsTest, ACaughtExceptionBecomesANonFatalReportWithTheKeysAndLog) {
    FbCrashlytics::WriteCustomLog("before the fault");
    FbCrashlytics::SetCustomKey("scene", "Title");
    // Drops the two lines of the calls above, so the comparison sees only what LogCaughtException
    // writes.
    console.clear();
    FbCrashlytics::LogCaughtException();
    EXPECT_EQ(console, Strings{"Catching an logging an exception."});
    auto lines = Lines("crashlytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    // Rows 0 and 1 are the log message and the key. The report repeats both, so it can be
    // understood without the rows before it.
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
    // The flag is global to the test program, so its value is kept here and put back after the
    // death test.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
    // The block runs in a forked child. Arming and the key change only the child's memory, so the
    // parent learns of them through files alone. The empty pattern matches whatever the child
    // prints; what is checked here is that it dies.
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
    // The child wrote both rows: the custom key first, then the report.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["kind"], "report");
    EXPECT_EQ(lines[1]["fatal"], true);
    EXPECT_EQ(lines[1]["type"], "InvalidOperationException");
    EXPECT_EQ(lines[1]["message"], "Uncaught exception created from UI.");
    EXPECT_EQ(lines[1]["keys"]["scene"], "Shop");
}

TEST_F(FbCrashlyticsTest, WithoutAStartedSdkTheLinesAreStillWritten) {
    // With no services installed there is no reporter to pass anything to, so the console half of
    // each operation is all that remains.
    CloudSdk::Install(nullptr);
    FbCrashlytics::SetCustomKey("k", "v");
    FbCrashlytics::LogCaughtException();
    EXPECT_EQ(console, (Strings{"Setting Crashlytics Custom Key: <k / v>", "Catching an logging an exception."}));
    EXPECT_TRUE(Lines("crashlytics.jsonl").empty());
}

}  // namespace

namespace {

TEST_F(FbCrashlyticsTest, AFatalSignalLeavesAReportThatTheNextStartSends) {
    // The crash functions capture nothing, which is what lets a lambda convert to this plain
    // function pointer.
    struct Case {
        const char* name;
        void (*crash)();
    } cases[] = {
        {"SIGSEGV",
         [] {
             // A real fault, not undefined behaviour a sanitizer would stop first: a page with no access.
             void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         }},
        {"SIGABRT", [] { std::abort(); }},
        {"SIGFPE", [] { std::raise(SIGFPE); }},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
    for (const auto& c : cases) {
        // The cases share one folder. Without this, the report of the previous signal would still
        // be in the file and could be taken for the one of this case.
        std::filesystem::remove(dir.File("crashlytics.jsonl"));
        EXPECT_DEATH(
            {
                cloud->crashlytics.Arm();
                FbCrashlytics::WriteCustomLog("climbing");
                FbCrashlytics::SetCustomKey("scene", "Level03");
                c.crash();
            },
            "")
            << c.name;
        // The child could only leave a file behind. A reverse search limited to position 0 returns
        // 0 just when the text begins with "signal ", so it works as a prefix test.
        std::string pending = TestSupport::ReadFile(dir.File(LocalCrashlytics::SignalReportFile));
        EXPECT_EQ(pending.rfind(std::string("signal "), 0), 0u) << c.name << ": " << pending;
        EXPECT_NE(pending.find(c.name), std::string::npos) << pending;

        // The next start: the report goes to the crash reporter once.
        LocalCrashlytics next("crashlytics.jsonl");
        // By the time this returns, the pending report must have become a row in
        // crashlytics.jsonl, marked as coming from the previous run and still holding the child's
        // key and log.
        next.Arm();
        // Stays null if no row is a report, which the is_object check below turns into a failure
        // before any field is read.
        Engine::Json report;
        for (const auto& line : Lines("crashlytics.jsonl"))
            if (line["kind"] == "report") report = line;
        ASSERT_TRUE(report.is_object()) << c.name;
        EXPECT_EQ(report["fatal"], true);
        EXPECT_EQ(report["type"], c.name);
        EXPECT_EQ(report["previousRun"], true);
        EXPECT_EQ(report["keys"]["scene"], "Level03");
        EXPECT_EQ(report["log"], Engine::Json::array({"climbing"}));
        EXPECT_FALSE(report["backtrace"].empty()) << c.name;
        EXPECT_TRUE(TestSupport::ReadFile(dir.File(LocalCrashlytics::SignalReportFile)).empty()) << "sent once";
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
