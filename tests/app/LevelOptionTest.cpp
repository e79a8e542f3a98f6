// "--level N" names a level of the game's table; anything else stops at once with a message that
// says what is wrong and which levels exist, and a non-zero exit (it never opens the title and
// waits, even with --autoplay and no --seconds).
#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

struct BadLevel {
    const char* value;
    const char* says;
};

class LevelOptionTest : public ::testing::TestWithParam<BadLevel> {};

TEST_P(LevelOptionTest, AWrongLevelIsAClearErrorWithExitCodeTwo) {
    TestSupport::TempDir dir;
    std::string out;
    int code = TestSupport::RunGame(
        std::string("--headless --autoplay --data-dir ") + dir.Path() + "/d --level " + GetParam().value, &out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find(GetParam().says), std::string::npos) << out;
    EXPECT_NE(out.find("(levels: 0, 1, 2"), std::string::npos) << "names the levels there are: " << out;
}

INSTANTIATE_TEST_SUITE_P(Values, LevelOptionTest,
                         ::testing::Values(BadLevel{"41", "no level has the number 41"},
                                           BadLevel{"abc", "--level needs a level number, not \"abc\""},
                                           BadLevel{"-1", "--level needs a level number, not \"-1\""},
                                           BadLevel{"2x", "--level needs a level number, not \"2x\""}));

TEST(LevelOptionGoodTest, AnExistingLevelStillOpens) {
    TestSupport::TempDir dir;
    std::string out;
    int code = TestSupport::RunGame("--headless --level 1 --seconds 6 --data-dir " + dir.Path() + "/d", &out);
    EXPECT_EQ(code, 0) << out;
}

}  // namespace
