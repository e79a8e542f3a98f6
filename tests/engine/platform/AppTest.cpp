/*
 * Hands made-up command lines to ParseCommandLine and checks both outcomes: options filled with
 * the parsed values, or no result and, for a value out of range, an error text that names the
 * option.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/App.h"

using namespace Engine;

namespace {

std::optional<AppOptions> Parse(std::vector<const char*> args, std::string* error) {
    // The parser gets a count and an array as main does, with the program name first. No null
    // pointer closes this array, so the count alone marks its end.
    args.insert(args.begin(), "cragline");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppTest, NumbersOutsideTheirRangeAreRejected) {
    struct Case {
        const char* option;
        const char* value;
        bool accepted;
    };
    // nan fails every ordered comparison, so a plain test for too small or too large would let it
    // pass. A seed of -1 must not wrap to a huge unsigned number, and 4x must not be read as 4.
    const Case cases[] = {
        {"--frame-dt", "0.01", true},  {"--frame-dt", "0.25", true}, {"--frame-dt", "0", false},
        {"--frame-dt", "0.3", false},  {"--frame-dt", "nan", false}, {"--frame-dt", "inf", false},
        {"--frame-dt", "-nan", false}, {"--seconds", "0", true},     {"--seconds", "12.5", true},
        {"--seconds", "-1", false},    {"--seconds", "nan", false},  {"--seconds", "abc", false},
        {"--seed", "42", true},        {"--seed", "-1", false},      {"--seed", "4x", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = Parse({c.option, c.value}, &error);
        EXPECT_EQ(o.has_value(), c.accepted) << c.option << " " << c.value;
        if (!c.accepted) {
            EXPECT_NE(error.find(c.option), std::string::npos) << error;
        }
    }
}

TEST(AppTest, ValuesLandInTheirOptions) {
    std::string error;
    auto o = Parse({"--headless", "--seed", "7", "--seconds", "3", "--frame-dt", "0.02", "--scene", "Title"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_DOUBLE_EQ(o->seconds, 3);
    EXPECT_FLOAT_EQ(o->frameDt, 0.02f);
    EXPECT_EQ(o->scene, "Title");
    EXPECT_FALSE(Parse({"--scene"}, &error)) << "a missing value";
    EXPECT_FALSE(Parse({"--bogus"}, &error));
}

}  // namespace
