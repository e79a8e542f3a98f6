// Button wiring and the standard press feedback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core/StaticFunctions.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "world/Vibration.h"

using namespace Engine;
using Vintrel::AudioManager;
using Vintrel::StaticFunctions;

namespace {

// Gives each test a button and one audio source registered with the AudioManager, so a one-shot
// counted on fx is the button sound. The haptic calls are kept in order as text in rumbles.
class ButtonWiringTest : public TestSupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A 30 ms rumble is stored as "rumble:30", so one string comparison checks kind and length
        // together.
        Haptics::SetObserver(
            [this](const char* kind, int ms) { rumbles.push_back(std::string(kind) + ":" + std::to_string(ms)); });
        fx = NewSource();
        auto* manager = scene->CreateObject("AudioManager")->AddComponent<AudioManager>();
        manager->sources.push_back(fx);
        manager->Init({"button", "blip"});
        button = scene->CreateObject("Button")->AddComponent<Button>();
    }
    std::vector<std::string> rumbles;
    AudioSource* fx = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonWiringTest, WiringTwiceLeavesOnlyTheSecondCallback) {
    int first = 0, second = 0;
    StaticFunctions::CreateButton(
        button, [&] { ++first; }, false);
    // The second call has to replace the first listener. If it were added beside it, two presses
    // would give first 2 and second 2, with two listeners counted.
    StaticFunctions::CreateButton(
        button, [&] { ++second; }, false);
    button->Press();
    button->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
}

TEST_F(ButtonWiringTest, ThePressRunsTheActionThenVibrates30MsAndPlaysTheButtonSound) {
    std::vector<std::string> order;
    // The action notes how many rumbles exist while it runs. Zero here and one after the press
    // proves the order, which the final counts alone could not.
    StaticFunctions::CreateButton(
        button, [&] { order.push_back("action, rumbles so far: " + std::to_string(rumbles.size())); }, true);
    button->Press();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "action, rumbles so far: 0") << "the action comes before the feedback";
    EXPECT_EQ(rumbles, std::vector<std::string>{"rumble:30"});
    EXPECT_EQ(fx->OneShotCount(), 1);
    EXPECT_GE(fx->pitch(), 0.8f);
    EXPECT_LE(fx->pitch(), 1.2f);
    // A counted one-shot could still be silent, so the rendered output is measured too.
    EXPECT_GT(TestSupport::Rms(Listen(0.05f)), 0.01f) << "the button sound is heard";
}

TEST_F(ButtonWiringTest, FeedbackFollowsTheFlagAndTheVibrationSetting) {
    struct Case {
        const char* name;
        bool useEffects;
        bool canVibrate;
        size_t rumbles;
        int sounds;
    } cases[] = {
        {"effects on", true, true, 1, 1},
        {"effects off", false, true, 0, 0},
        {"vibration switched off", true, false, 0, 1},
    };
    for (const auto& c : cases) {
        rumbles.clear();
        // The cases share one source, so its one-shot count must be back at 0 here; otherwise the
        // sound of the first case would fail the second, which expects none.
        fx->Stop();
        Vintrel::Vibration::canVibrate = c.canVibrate;
        int pressed = 0;
        StaticFunctions::CreateButton(
            button, [&] { ++pressed; }, c.useEffects);
        button->Press();
        EXPECT_EQ(pressed, 1) << c.name;
        EXPECT_EQ(rumbles.size(), c.rumbles) << c.name;
        EXPECT_EQ(fx->OneShotCount(), c.sounds) << c.name;
    }
}

TEST_F(ButtonWiringTest, AButtonWithoutActionStillGivesFeedback) {
    // A null action is accepted: the press has nothing to call and goes on to the feedback.
    StaticFunctions::CreateButton(button, nullptr, true);
    button->Press();
    EXPECT_EQ(rumbles.size(), 1u);
    EXPECT_EQ(fx->OneShotCount(), 1);
}

TEST_F(ButtonWiringTest, FeedbackWithoutAnAudioManagerOnlyVibrates) {
    // With no manager to reach, the effect skips the sound without failing and still sends its
    // vibration.
    AudioManager::instance = nullptr;
    StaticFunctions::ButtonEffects();
    EXPECT_EQ(rumbles, std::vector<std::string>{"rumble:30"});
    EXPECT_EQ(fx->OneShotCount(), 0);
}

}  // namespace
