/*
 * Checks that a component, each time it is enabled, shows the object of the current platform and
 * hides the other one, going by a static mobile flag that the test sets.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/PersistentObject.h"
#include "engine/core/GameObject.h"
#include "gameplay/PlatformHandler.h"
#include "support/EngineFixture.h"

using namespace TestSupport;

namespace {

class PlatformHandlerTest : public EngineTest {
protected:
    // The flag is static and would leak into later tests if it stayed true.
    void TearDown() override {
        Vintrel::PersistentObject::isMobilePlatform = false;
        EngineTest::TearDown();
    }
};

TEST_F(PlatformHandlerTest, ShowsTheObjectOfThePlatformAndSkipsAMissingOne) {
    struct Case {
        bool mobile;
        bool pcShown, phoneShown;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        Vintrel::PersistentObject::isMobilePlatform = c.mobile;
        Engine::Scene& scene = NewScene();
        Engine::GameObject* pc = scene.CreateObject("PC");
        Engine::GameObject* phone = scene.CreateObject("Phone");
        // Both objects start in the opposite of their expected state, so a handler that did
        // nothing would fail.
        pc->SetActive(!c.pcShown);
        phone->SetActive(!c.phoneShown);
        Engine::GameObject* host = scene.CreateObject("Host");
        // The host stays inactive until both fields are set, so the handler does not run with them
        // empty.
        host->SetActive(false);
        auto* h = host->AddComponent<Vintrel::PlatformHandler>();
        h->PCObject = pc;
        h->androidObj = phone;
        host->SetActive(true);
        EXPECT_EQ(pc->activeSelf(), c.pcShown);
        EXPECT_EQ(phone->activeSelf(), c.phoneShown);
        h->androidObj.Reset();
        // Switching off and on makes the handler run again, now without its phone object.
        h->SetEnabled(false);
        h->SetEnabled(true);  // no phone object: nothing to do for it
        EXPECT_EQ(pc->activeSelf(), c.pcShown);
    }
}

}  // namespace
