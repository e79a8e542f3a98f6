/*
 * Checks that activating a trigger reaches its three outputs together: the class-wide signal with
 * type and data, the trigger's own used event, and a trace record. The fixture subscribes to the
 * signal and counts the used and reset events, so a test activates the trigger and then compares
 * the tallies. The once and isTriggered flags decide whether a repeated activation gets through.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "gameplay/Trigger.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using Vintrel::Trigger;
using Vintrel::TriggerType;

namespace {

class TriggerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        trigger = NewScene().CreateObject("Tip")->AddComponent<Trigger>();
        trigger->type = TriggerType::tip;
        trigger->data = "Hold on!";
        connection =
            Trigger::OnTriggerActive.Subscribe([this](TriggerType t, std::string d) { fired.emplace_back(t, d); });
        trigger->OnTriggerUsed.listeners.AddListener([this] { ++used; });
        trigger->OnReset.listeners.AddListener([this] { ++resets; });
    }
    Trigger* trigger = nullptr;
    std::vector<std::pair<TriggerType, std::string>> fired;
    int used = 0, resets = 0;
    Engine::Connection connection;
};

TEST_F(TriggerTest, ActivationAnnouncesTheTypeAndDataAndIsTraced) {
    trigger->ActivateTrigger();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, TriggerType::tip);
    EXPECT_EQ(fired[0].second, "Hold on!");
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(trigger->isTriggered);
    const auto& records = Engine::Trace::Records();
    // back() on an empty list is undefined, so this has to stop the test before the newest record
    // is read.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["type"], "trigger");
    EXPECT_EQ(records.back()["kind"], "tip");
    EXPECT_EQ(records.back()["data"], "Hold on!");
}

TEST_F(TriggerTest, AOnceTriggerFiresOnceUntilResetAndOnEveryActivationAfterIt) {
    trigger->once = true;
    trigger->ActivateTrigger();
    trigger->ActivateTrigger();
    EXPECT_EQ(fired.size(), 1u);
    trigger->Reset();
    EXPECT_EQ(resets, 1);
    // Reset clears `once` as well as isTriggered, so the trigger does not arm for a single shot
    // again. Both activations below get through: 1 + 2 = 3 announcements, and the used event keeps
    // pace.
    EXPECT_FALSE(trigger->once);
    EXPECT_FALSE(trigger->isTriggered);
    trigger->ActivateTrigger();
    trigger->ActivateTrigger();
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(used, 3);
}

TEST_F(TriggerTest, KindsAreTracedByName) {
    struct Case {
        TriggerType type;
        const char* name;
    } cases[] = {
        {TriggerType::end, "end"}, {TriggerType::none, "none"}, {TriggerType::star, "star"}, {TriggerType::tip, "tip"}};
    // One trigger serves all four kinds. This test leaves `once` unset, so each activation adds
    // its own record and back() is the one for the current kind.
    for (const Case& c : cases) {
        trigger->type = c.type;
        trigger->ActivateTrigger();
        EXPECT_EQ(Engine::Trace::Records().back()["kind"], c.name);
        EXPECT_EQ(Vintrel::TriggerTypeName(c.type), std::string(c.name));
    }
}

}  // namespace
