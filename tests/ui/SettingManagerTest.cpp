// Settings: the volume sliders in decibels with the silent rule, the mute switch and the hidden
// vibration row, driven by real presses on the controls.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/SettingManager.h"
#include "world/Vibration.h"

namespace {

using Vintrel::GameManager;

class SettingManagerTest : public TestSupport::TitleGame {
protected:
    void OpenSettings(int musicVolume = 0) {
        WriteReturningPlayer(0, musicVolume);
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("SettingsBtn"));
        StepSeconds(0.35);
        ASSERT_TRUE(ActiveInHierarchy("Settings"));
    }
    static float Mixer(const char* parameter) {
        float v = 1234;
        Engine::MasterMixer().GetFloat(parameter, v);
        return v;
    }
    /// Presses the slider's track where it shows `decibels`.
    void PressSliderAt(const std::string& slider, float decibels) {
        Engine::GameObject* area = &Find(slider)->transform().GetChild(2)->gameObject();
        ASSERT_EQ(area->name, "Handle Area");
        Engine::Rect r = area->GetComponent<Engine::RectTransform>()->ScreenRect();
        float t = (decibels + 30.0f) / 30.0f;
        Engine::Vec2 at{r.x + t * r.width, r.y + r.height * 0.5f};
        TestSupport::Pointer::Press(at);
        TestSupport::Pointer::Release(at);
    }
};

TEST_F(SettingManagerTest, ASliderBelowTheQuietestStepIsSilentAndStoresWholeDecibels) {
    OpenSettings();
    const struct {
        const char* slider;
        const char* parameter;
        int Vintrel::PlayerData::*stored;
        float pressed, mixer;
        int record;
    } cases[] = {
        {"MusicVolume", "BGMVolume", &Vintrel::PlayerData::MusicVolume, -29.5f, -80, -80},
        {"MusicVolume", "BGMVolume", &Vintrel::PlayerData::MusicVolume, -28.6f, -28.6f, -28},
        {"MusicVolume", "BGMVolume", &Vintrel::PlayerData::MusicVolume, -12.7f, -12.7f, -12},
        {"EffectsVolume", "FXVolume", &Vintrel::PlayerData::FXVolume, -29.8f, -80, -80},
        {"EffectsVolume", "FXVolume", &Vintrel::PlayerData::FXVolume, -4.2f, -4.2f, -4},
        {"EffectsVolume", "FXVolume", &Vintrel::PlayerData::FXVolume, 0, 0, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " at " + std::to_string(c.pressed));
        PressSliderAt(c.slider, c.pressed);
        EXPECT_NEAR(Mixer(c.parameter), c.mixer, 0.02f);
        EXPECT_EQ(GameManager::i->data.*c.stored, c.record);
    }
    // Exactly one step above the quietest is still heard.
    FindComponent<Engine::Slider>("MusicVolume")->SetValue(-29);
    EXPECT_FLOAT_EQ(Mixer("BGMVolume"), -29);
    EXPECT_EQ(GameManager::i->data.MusicVolume, -29);
}

TEST_F(SettingManagerTest, ASilentSavedVolumeShowsTheSliderAtItsMinimumAndKeepsTheMixerSilent) {
    OpenSettings(-80);
    auto* music = FindComponent<Engine::Slider>("MusicVolume");
    EXPECT_FLOAT_EQ(music->minValue(), -30);
    EXPECT_FLOAT_EQ(music->maxValue(), 0);
    EXPECT_FLOAT_EQ(music->value(), -30);
    EXPECT_FLOAT_EQ(Mixer("BGMVolume"), -80);
    EXPECT_EQ(GameManager::i->data.MusicVolume, -80) << "showing the values writes nothing";
}

TEST_F(SettingManagerTest, TheMuteSwitchSilencesTheMasterVolumeAndBringsItBack) {
    OpenSettings();
    auto* mute = FindComponent<Engine::Toggle>("MuteToggle");
    EXPECT_FALSE(mute->isOn());
    EXPECT_FLOAT_EQ(Mixer("MasterVolume"), 0);
    ASSERT_TRUE(Click("MuteToggle"));
    EXPECT_TRUE(mute->isOn());
    EXPECT_TRUE(GameManager::i->data.Mute);
    EXPECT_FLOAT_EQ(Mixer("MasterVolume"), -80);
    ASSERT_TRUE(Click("MuteToggle"));
    EXPECT_FALSE(mute->isOn());
    EXPECT_FALSE(GameManager::i->data.Mute);
    EXPECT_FLOAT_EQ(Mixer("MasterVolume"), 0);
}

TEST_F(SettingManagerTest, AMutedSaveOpensMutedAndTheVibrationRowIsNeverShown) {
    Vintrel::PlayerData player;
    player.Tutorial = false;
    player.Mute = true;
    player.Vibration = false;
    ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(0.35);
    EXPECT_TRUE(FindComponent<Engine::Toggle>("MuteToggle")->isOn());
    EXPECT_FLOAT_EQ(Mixer("MasterVolume"), -80);
    EXPECT_FALSE(ActiveInHierarchy("VibrationRow"));
    auto* vibration = FindComponent<Engine::Toggle>("VibrationToggle");
    EXPECT_TRUE(vibration->gameObject().activeSelf());
    EXPECT_FALSE(vibration->isOn());
    EXPECT_FALSE(Click("VibrationToggle")) << "nothing to press on screen";
    // The switch still works for code, and it reaches the device permission.
    vibration->SetIsOn(true);
    EXPECT_TRUE(GameManager::i->data.Vibration);
    EXPECT_TRUE(Vintrel::Vibration::canVibrate);
    vibration->SetIsOn(false);
    EXPECT_FALSE(Vintrel::Vibration::canVibrate);
}

}  // namespace
