/*
 * Checks that invoking an event runs its actions by name, in order, and from a list that cannot
 * change midway. Two actions are registered during static initialisation: one notes its object and
 * argument in heard, the other can also replace the calls of the event that rewired points to. The
 * tests compare heard with the expected lines, so it is cleared before each test and each further
 * invoke.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "gameplay/BoundEvent.h"
#include "support/EngineFixture.h"

namespace {

using Vintrel::BoundCall;
using Vintrel::BoundEvent;

std::vector<std::string> heard;
const bool registered = BoundEvent::Register(
    "BoundEventTest.RecordWithAVeryLongName",
    [](Engine::GameObject& go, const std::string& argument) { heard.push_back(go.name + ":" + argument); });

// Null outside the rewiring test, where the action then changes nothing. That test points it at a
// local event and resets it before the event goes out of scope.
BoundEvent* rewired = nullptr;
const bool rewires = BoundEvent::Register("BoundEventTest.Rewire", [](Engine::GameObject& go, const std::string&) {
    heard.push_back("rewire");
    if (rewired) rewired->calls = {BoundCall{&go, "BoundEventTest.RecordWithAVeryLongName", "new"}};
});

class BoundEventTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heard.clear();
    }
};

// Events of different lengths share one kept copy: each runs its own calls, once, in order, and
// none of an earlier, longer event's.
TEST_F(BoundEventTest, EachInvokeRunsExactlyItsOwnCalls) {
    ASSERT_TRUE(registered);
    Engine::Scene& scene = NewScene();
    Engine::GameObject* a = scene.CreateObject("A");
    Engine::GameObject* b = scene.CreateObject("B");
    const std::string action = "BoundEventTest.RecordWithAVeryLongName";
    BoundEvent three, one, none;
    three.calls = {BoundCall{a, action, "first argument, long enough for the heap"}, BoundCall{b, action, "2"},
                   BoundCall{a, action, "3"}};
    one.calls = {BoundCall{b, action, "only"}};
    // The longest event runs first, so calls left over from it would show when the shorter and the
    // empty one follow.
    struct Step {
        BoundEvent* event;
        std::vector<std::string> expected;
    } steps[] = {
        {&three, {"A:first argument, long enough for the heap", "B:2", "A:3"}}, {&one, {"B:only"}}, {&none, {}},
        {&three, {"A:first argument, long enough for the heap", "B:2", "A:3"}}, {&one, {"B:only"}},
    };
    for (const Step& step : steps) {
        heard.clear();
        step.event->Invoke();
        EXPECT_EQ(heard, step.expected);
    }
}

// An action that rewires the list it was called from does not change the calls of this invoke.
TEST_F(BoundEventTest, RewiringFromInsideAnActionTakesEffectNextTime) {
    Engine::Scene& scene = NewScene();
    Engine::GameObject* a = scene.CreateObject("A");
    const std::string action = "BoundEventTest.RecordWithAVeryLongName";
    ASSERT_TRUE(rewires);
    BoundEvent event;
    rewired = &event;
    // The middle call replaces the list while it is running, yet "2" must still be heard; only the
    // second invoke sees the single new call.
    event.calls = {BoundCall{a, action, "1"}, BoundCall{a, "BoundEventTest.Rewire", ""}, BoundCall{a, action, "2"}};
    event.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"A:1", "rewire", "A:2"}));
    heard.clear();
    event.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"A:new"}));
    rewired = nullptr;
}

}  // namespace
