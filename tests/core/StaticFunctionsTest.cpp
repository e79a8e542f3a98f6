/*
 * Checks the stateless helpers: text wrapping, seeded and unseeded random picks, a front test for
 * two transforms and the world positions of screen corners. The wrapping and seeded tests run
 * without the engine, while the others use the engine fixture because they need the console sink,
 * a scene or the screen size.
 */
#include <gtest/gtest.h>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;
using Vintrel::Positions;
using Vintrel::StaticFunctions;

namespace {

// A line must stay shorter than the limit, counted in UTF-16 units, and ends with a newline. "ab
// cd" is 5 units, so it is joined at limit 6 and broken at limit 5. Counting an emoji as one unit
// would make the last row 4 long and wrongly keep it on one line.
TEST(ClampCharactersTest, GreedyWrapTable) {
    struct Case {
        std::string text;
        int limit;
        std::string expected;
    } cases[] = {
        {"ab cd ef", 6, "ab cd\nef\n"},
        {"ab cd ef", 5, "ab\ncd\nef\n"},
        {"hello", 3, "\nhello\n"},                              // the first word already fails the test
        {"a verylongword b", 4, "a\nverylongword\nb\n"},        // never split
        {"", 10, "\n"},                                         // one empty word
        {"ab  cd", 10, "ab  cd\n"},                             // the empty word keeps its space
        {"\xC3\xA9t\xC3\xA9 ok", 7, "\xC3\xA9t\xC3\xA9 ok\n"},  // "été" counts 3 units, not 5 bytes
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80 x", 5, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\nx\n"},  // emoji: 2 units each
    };
    for (const auto& c : cases) EXPECT_EQ(StaticFunctions::ClampCharacters(c.text, c.limit), c.expected) << c.text;
}

// The same seed must give the same number on repeated calls. The lower bound can be drawn and the
// upper cannot; zero and negative seeds are valid.
TEST(StaticFunctionsTest, GetRandomIsFixedBySeedAndInRange) {
    for (int seed : {0, 1, 42, -7}) {
        int a = StaticFunctions::GetRandom(seed, 10, 20);
        EXPECT_EQ(a, StaticFunctions::GetRandom(seed, 10, 20));
        EXPECT_GE(a, 10);
        EXPECT_LT(a, 20);
    }
}

class StaticFunctionsEngineTest : public TestSupport::EngineTest {};

TEST_F(StaticFunctionsEngineTest, RandomElementWarnsOnNullOrEmpty) {
    std::vector<std::string> warnings;
    Console::SetSink([&](ConsoleLevel l, const std::string& m) {
        if (l == ConsoleLevel::Warning) warnings.push_back(m);
    });
    const std::vector<int>* none = nullptr;
    // Null and empty sources both give the element type's default value, and the warning text is
    // what tells them apart.
    EXPECT_EQ(StaticFunctions::GetRandomElement(none), 0);
    EXPECT_EQ(StaticFunctions::GetRandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(warnings, (std::vector<std::string>{"Source is null.", "Source is empty."}));
    std::vector<int> v{4, 5, 6};
    std::set<int> seen;
    // With even draws, the chance that 100 picks miss one of three elements is below 1e-16, so the
    // full set can be expected.
    for (int i = 0; i < 100; ++i) seen.insert(StaticFunctions::GetRandomElement(v));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

TEST_F(StaticFunctionsEngineTest, FrontAndScreenCorners) {
    Scene& s = NewScene();
    GameObject* a = s.CreateObject("A");
    GameObject* b = s.CreateObject("B");
    b->transform().SetLocalPosition({1, 0, 0});
    // The objects differ only in x, and the answer is true when the second argument has the larger
    // x.
    EXPECT_TRUE(StaticFunctions::IsGameObjectAtFront(a->transform(), b->transform()));
    EXPECT_FALSE(StaticFunctions::IsGameObjectAtFront(b->transform(), a->transform()));
    EXPECT_FALSE(StaticFunctions::IsGameObjectAtFront(a->transform(), a->transform())) << "equal is not in front";

    Screen::SetSize(1080, 1920);
    GameObject* camObj = s.CreateObject("Camera");
    camObj->transform().SetLocalPosition({2, 3, -10});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 8;
    // The orthographic size is half the view height, and the width follows the screen's aspect: 8
    // * 1080 / 1920 = 4.5. Around the camera at (2, 3) the top right is (6.5, 11) and the bottom
    // left (-2.5, -5).
    Vec3 tr = StaticFunctions::GetScreenCornerPositions(*cam, Positions::topRight);
    Vec3 bl = StaticFunctions::GetScreenCornerPositions(*cam, Positions::bottomLeft);
    EXPECT_NEAR(tr.y, 3 + 8, 1e-3);
    EXPECT_NEAR(tr.x, 2 + 8 * 1080.0f / 1920.0f, 1e-3);
    EXPECT_NEAR(bl.y, 3 - 8, 1e-3);
    EXPECT_NEAR(bl.x, 2 - 8 * 1080.0f / 1920.0f, 1e-3);
    // A value that names no corner gives the zero vector.
    EXPECT_EQ(StaticFunctions::GetScreenCornerPositions(*cam, static_cast<Positions>(9)), Vec3{});
}

}  // namespace
