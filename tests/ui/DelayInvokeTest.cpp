/*
 * Drives a component that raises its event after a delay, and checks when the event arrives and
 * what cancels it. A counting component on one object is the target, and the delayed component
 * sits on another, so switching the second off leaves the target able to count. The fixture builds
 * the pair with a 1.5 s delay, and the tests then call, step the clock and read the count.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "ui/DelayInvoke.h"

using namespace Engine;
using Vintrel::DelayInvoke;

namespace {

class Bell : public Component {
public:
    int rings = 0;
    double at = -1;
    void Ring() {
        ++rings;
        at = Time().Time();
    }
};
const Registrar<Bell> registrar("TestBell");
const SceneMethod<Bell> ringMethod("TestBell", "Ring", &Bell::Ring);

class DelayInvokeTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene& scene = NewScene();
        bell = scene.CreateObject("Bell")->AddComponent<Bell>();
        invoker = scene.CreateObject("Invoker")->AddComponent<DelayInvoke>();
        invoker->delay = 1.5f;
        // The call string joins the type and method names registered above, so all three must
        // change together.
        invoker->invokeEvent.calls.push_back({&bell->gameObject(), "TestBell.Ring", nullptr});
    }
    Bell* bell = nullptr;
    DelayInvoke* invoker = nullptr;
};

TEST_F(DelayInvokeTest, TheEventIsRaisedAfterTheDelayOfGameTime) {
    Time().SetTimeScale(0.5f);
    invoker->InvokeEvent();
    StepSeconds(2.9);
    EXPECT_EQ(bell->rings, 0) << "1.45 s of game time so far";
    // 3.1 s at half speed is 1.55 s of game time, just past the delay.
    StepSeconds(0.2);
    EXPECT_EQ(bell->rings, 1);
    EXPECT_NEAR(bell->at, 1.5, 0.02);
    StepSeconds(3);
    EXPECT_EQ(bell->rings, 1) << "once per call";
}

TEST_F(DelayInvokeTest, AnInactiveObjectRaisesNothing) {
    invoker->gameObject().SetActive(false);
    invoker->InvokeEvent();
    invoker->gameObject().SetActive(true);
    StepSeconds(2);
    EXPECT_EQ(bell->rings, 0);
}

TEST_F(DelayInvokeTest, DeactivatingDuringTheWaitDropsIt) {
    invoker->InvokeEvent();
    StepSeconds(1);
    invoker->gameObject().SetActive(false);
    // The 1.5 s mark passes while the object is inactive, and the last second shows that
    // reactivating it does not bring the event back.
    StepSeconds(1);
    invoker->gameObject().SetActive(true);
    StepSeconds(1);
    EXPECT_EQ(bell->rings, 0);
}

}  // namespace
