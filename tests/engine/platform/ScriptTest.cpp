#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Script.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class ScriptTest : public TestSupport::EngineTest {};

TEST_F(ScriptTest, MalformedLinesAreRejectedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"at\": 1, \"press\": [1, 2]}\n{\"at\": 2}", "line 2: needs exactly one action"},
        {"{\"press\": [1, 2]}", "line 1: needs a number \"at\""},
        {"{\"at\": 1, \"press\": [1]}", "line 1: expected [x, y]"},
        {"{\"at\": 1, \"press\": [1, 2], \"release\": true}", "line 1: needs exactly one action"},
        {"\n\n{\"at\": 1, \"tap\": ", "line 3:"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(ScriptTest, ActionsFeedInputInTimeOrderAndMovesGoInSteps) {
    std::string error;
    auto actions = ParseScript(
        "{\"at\": 0.5, \"move\": [110, 200], \"over\": 0.1}\n"
        "{\"at\": 0.2, \"press\": [10, 200]}\n"
        "{\"at\": 0.8, \"release\": true}\n",
        &error);
    ASSERT_TRUE(actions) << error;
    ScriptPlayer player(std::move(*actions));
    std::vector<Input::PointerEvent> seen;
    for (int frame = 1; frame <= 120; ++frame) {
        Input::NewFrame();
        player.Update(frame / 120.0);
        for (auto& e : Input::PointerEvents()) seen.push_back(e);
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front().kind, Input::PointerEvent::Kind::Down);
    EXPECT_EQ(seen.front().position, (Vec2{10, 200}));
    EXPECT_EQ(seen.back().kind, Input::PointerEvent::Kind::Up);
    EXPECT_EQ(seen.back().position, (Vec2{110, 200}));
    int moves = 0;
    float lastX = 10;
    for (auto& e : seen)
        if (e.kind == Input::PointerEvent::Kind::Move) {
            ++moves;
            EXPECT_GT(e.position.x, lastX) << "moves advance";
            lastX = e.position.x;
        }
    EXPECT_GE(moves, 10) << "0.1 s at 120 frames a second";
    EXPECT_TRUE(player.Finished());
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(ScriptTest, TapReleasesNextFrameAndKeysComeUpAgain) {
    auto actions = ParseScript("{\"at\": 0, \"tap\": [5, 6]}\n{\"at\": 0, \"key\": \"E\"}\n", nullptr);
    ASSERT_TRUE(actions);
    ScriptPlayer player(std::move(*actions));
    Input::NewFrame();
    player.Update(0.01);
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::GetKeyDown("E"));
    Input::NewFrame();
    player.Update(0.02);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::GetKeyDown("E"));
    EXPECT_FALSE(Input::GetKey("E"));
}

}  // namespace
