// --startup-report: the last line of the output is the time to the first drawn frame.
#include <gtest/gtest.h>

#include <string>

#include <fstream>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// Drops the newlines at the end, then takes what follows the last one left: "log\n12.5\n" gives
// "12.5". Text without a newline comes back whole, and empty output gives an empty string.
std::string LastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    size_t at = s.rfind('\n');
    return at == std::string::npos ? s : s.substr(at + 1);
}

TEST(StartupReportTest, TheLastLineIsTheMillisecondsToTheFirstFrameWithOrWithoutALongerRun) {
    TestSupport::TempDir dir;
    // The report has to come last both when the run has no length given and when it goes on well
    // past the first frame.
    const char* runs[] = {"--headless --startup-report", "--headless --startup-report --seconds 1.5"};
    for (const char* args : runs) {
        SCOPED_TRACE(args);
        std::string out;
        ASSERT_EQ(TestSupport::RunGame(std::string(args) + " --data-dir " + dir.File("d"), &out), 0) << out;
        std::string last = LastLine(out);
        size_t used = 0;
        // stod stops at the first character that is not part of the number, so the used count is
        // compared with the length: "12.5 ms" would use 4 characters of 7 and fail. Text with no
        // number at its start throws, which also fails the test.
        double ms = std::stod(last, &used);
        EXPECT_EQ(used, last.size()) << "a bare number: " << last;
        EXPECT_GT(ms, 0.0);
    }
}

TEST(StartupReportTest, WithoutTheOptionNoTimeIsPrinted) {
    TestSupport::TempDir dir;
    std::string out;
    ASSERT_EQ(TestSupport::RunGame("--headless --seconds 0.5 --data-dir " + dir.File("d"), &out), 0);
    std::string last = LastLine(out);
    // A line made only of digits and dots would look like a time; any other character, or no
    // output at all, passes.
    EXPECT_TRUE(last.empty() || last.find_first_not_of("0123456789.") != std::string::npos) << last;
}

TEST(FrameTimesTest, EachFrameWritesItsWorkingTimeToTheTrace) {
    TestSupport::TempDir dir;
    std::string out;
    std::string trace = dir.File("trace.jsonl");
    ASSERT_EQ(TestSupport::RunGame("--headless --seconds 0.5 --frame-times --trace " + trace + " --data-dir " +
                                       dir.File("d"),
                                   &out),
              0)
        << out;
    std::ifstream in(trace);
    std::string line;
    int frames = 0;
    while (std::getline(in, line))
        if (line.find("\"type\":\"frame\"") != std::string::npos) {
            ++frames;
            EXPECT_NE(line.find("\"ms\":"), std::string::npos) << line;
        }
    EXPECT_EQ(frames, 60);  // half a second at 1/120 s a frame
}

}  // namespace
