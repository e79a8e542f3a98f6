// The save indicator: after every save a "Saving" pill with a spinner shows in the lower left
// corner for 2 s, over whatever screen is up, and then goes.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/ui/EventSystem.h"
#include "support/TitleGame.h"

namespace {

class SaveIndicatorTest : public TestSupport::TitleGame {
protected:
    bool Shown() const {
        Engine::GameObject* go = Vintrel::GameManager::i->saveIndicator.Get();
        return go && go->activeInHierarchy();
    }
};

TEST_F(SaveIndicatorTest, ASaveShowsTheIndicatorForTwoSeconds) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    StepSeconds(2.5);
    ASSERT_FALSE(Shown()) << "the start-up showing is over";

    // Returning to the main menu saves.
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.4);
    ASSERT_TRUE(Click("SettingsCloseBtn"));
    StepSeconds(0.5);
    ASSERT_TRUE(Shown());
    Screenshot("save-indicator");
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement("SavePill");
    ASSERT_TRUE(at);
    EXPECT_LT(at->x, Engine::Screen::Width() / 2) << "in the lower left corner";
    EXPECT_GT(at->y, Engine::Screen::Height() * 3 / 4);
    Engine::Rgba8 pill = PixelOf("SavePill", -60, 0);
    EXPECT_LT(pill.r, 90) << "the dark pill is drawn over the title: " << int(pill.r);

    StepSeconds(1.7);
    EXPECT_FALSE(Shown()) << "gone 2 s after the save";
}

}  // namespace
