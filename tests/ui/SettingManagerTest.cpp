// Settings: the volume sliders in decibels with the silent rule, the mute switch and the hidden
// vibration row, driven by real presses on the controls.
#include <gtest/gtest.h>

#include "core/FrameCap.h"
#include "core/GameManager.h"
#include "core/MotionPreference.h"
#include "core/SaveSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "gameplay/DragInput.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/PopUp.h"
#include "ui/SettingManager.h"
#include "world/Vibration.h"

namespace {

using Vintrel::GameManager;

// The fixture prepares the save, opens Settings and then reads results from two places: the
// engine's master mixer for what is heard, and the game manager's player data for what is stored.
// The two can differ on purpose, since the mixer takes fractions of a decibel and the record takes
// whole ones.
class SettingManagerTest : public TestSupport::TitleGame {
protected:
    // The save is written before the boot because the title picks up the stored volumes as it
    // starts. `musicVolume` is in decibels, with -80 standing for silence and 0 for full volume.
    void OpenSettings(int musicVolume = 0) {
        WriteReturningPlayer(0, musicVolume);
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("SettingsBtn"));
        // The panel gets 0.35 s to open before a test reads or presses its controls.
        StepSeconds(0.35);
        ASSERT_TRUE(ActiveInHierarchy("Settings"));
    }
    static float Mixer(const char* parameter) {
        // 1234 lies far outside the -80 to 0 range used here, so a parameter that never gets
        // written fails the comparison instead of passing as a plausible volume.
        float v = 1234;
        Engine::MasterMixer().GetFloat(parameter, v);
        return v;
    }
    /// Presses the slider's track where it shows `decibels`.
    void PressSliderAt(const std::string& slider, float decibels) {
        // The third child is taken by position, so the name check below stops the press if the
        // slider's children are reordered. Its rectangle is the stretch along which the knob's
        // centre travels.
        Engine::GameObject* area = &Find(slider)->transform().GetChild(2)->gameObject();
        ASSERT_EQ(area->name, "Handle Area");
        Engine::Rect r = area->GetComponent<Engine::RectTransform>()->ScreenRect();
        // Turns the slider's range of -30 to 0 dB into a fraction of the track: -30 gives 0, -15
        // gives 0.5 and 0 gives 1. The press then lands at that fraction of the width, half way
        // up.
        float t = (decibels + 30.0f) / 30.0f;
        Engine::Vec2 at{r.x + t * r.width, r.y + r.height * 0.5f};
        TestSupport::Pointer::Press(at);
        TestSupport::Pointer::Release(at);
    }
};

// Below -29 dB both the mixer and the record jump to -80. From there up the mixer follows the
// slider exactly, while the record drops the fraction towards zero: -28.6 is stored as -28, where
// rounding down would give -29.
TEST_F(SettingManagerTest, ASliderBelowTheQuietestStepIsSilentAndStoresWholeDecibels) {
    OpenSettings();
    const struct {
        const char* slider;
        const char* parameter;
        // A pointer to member lets one loop check either the music or the effects record.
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
        // The small tolerance covers rounding on the way from decibels to a screen position and
        // back. The record needs none, being a whole number.
        EXPECT_NEAR(Mixer(c.parameter), c.mixer, 0.02f);
        EXPECT_EQ(GameManager::i->data.*c.stored, c.record);
    }
    // Exactly one step above the quietest is still heard.
    FindComponent<Engine::Slider>("MusicVolume")->SetValue(-29);
    // The boundary is set by value and not by a press, because a press that rounded to slightly
    // under -29 would land on the silent side.
    EXPECT_FLOAT_EQ(Mixer("BGMVolume"), -29);
    EXPECT_EQ(GameManager::i->data.MusicVolume, -29);
}

// The stored -80 is outside the slider's range, so the knob rests at its minimum of -30 while
// mixer and record both stay at -80.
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

// The save is built by hand because Mute and Vibration must differ from a usual returning
// player's. Tutorial is switched off so that the game starts in the title and not in the tutorial
// level.
TEST_F(SettingManagerTest, AMutedSaveOpensMutedAndTheVibrationRowShowsOnlyWithAVibrator) {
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
    // The expectation follows the device, so the test holds on machines with and without a
    // vibrator.
    EXPECT_EQ(ActiveInHierarchy("VibrationRow"), Vintrel::Vibration::HasVibrator());
    auto* vibration = FindComponent<Engine::Toggle>("VibrationToggle");
    // The toggle itself stays active even when its row is hidden, which keeps its value readable
    // and lets code set it further down.
    EXPECT_TRUE(vibration->gameObject().activeSelf());
    EXPECT_FALSE(vibration->isOn());
    if (!Vintrel::Vibration::HasVibrator()) {
        EXPECT_FALSE(Click("VibrationToggle")) << "nothing to press on screen";
    }
    // The switch still works for code, and it reaches the device permission.
    vibration->SetIsOn(true);
    // One change of the toggle has to reach two places: the stored choice and the flag that
    // permits vibration.
    EXPECT_TRUE(GameManager::i->data.Vibration);
    EXPECT_TRUE(Vintrel::Vibration::canVibrate);
    vibration->SetIsOn(false);
    EXPECT_FALSE(Vintrel::Vibration::canVibrate);
}

/// Saves that differ from the defaults: the title applies them on its first frame, before any
/// screen is opened, so even the first button press sounds as the player set it.
struct SavedSound {
    // The first three fields go into the save, with volumes in whole decibels.
    bool mute;
    int music, effects;
    // The mixer readings expected from that save.
    float master, bgm, fx;
};

// Deriving from the settings fixture brings in Mixer, while a class of its own gives the
// parameterised tests their own suite.
class TitleMixerTest : public SettingManagerTest, public ::testing::WithParamInterface<SavedSound> {};

TEST_P(TitleMixerTest, TheTitlesFirstFrameAppliesTheSavedSound) {
    const SavedSound& c = GetParam();
    Vintrel::PlayerData player;
    player.Tutorial = false;
    player.Mute = c.mute;
    player.MusicVolume = c.music;
    player.FXVolume = c.effects;
    ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(RunUntilScene("Title"));
    // A single frame after the scene appears is all the title gets, and Settings is then checked
    // to be closed, so the volumes cannot have come from opening that panel.
    StepFrames(1);
    EXPECT_FALSE(ActiveInHierarchy("Settings")) << "no screen but the main menu is open";
    EXPECT_FLOAT_EQ(Mixer("MasterVolume"), c.master);
    EXPECT_FLOAT_EQ(Mixer("BGMVolume"), c.bgm);
    EXPECT_FLOAT_EQ(Mixer("FXVolume"), c.fx);
}

// The first three saves change one setting at a time, and the last changes all of them. There,
// mute gives master -80 while effects still read -20, so muting leaves the other two parameters as
// saved.
INSTANTIATE_TEST_SUITE_P(Saves, TitleMixerTest,
                         ::testing::Values(SavedSound{true, 0, 0, -80, 0, 0}, SavedSound{false, -80, 0, 0, -80, 0},
                                           SavedSound{false, 0, -20, 0, 0, -20},
                                           SavedSound{true, -80, -20, -80, -80, -20}));

TEST_F(SettingManagerTest, TheComfortSwitchesApplyAtOnceAndAreKept) {
    OpenSettings();
    auto* motion = FindComponent<Engine::Toggle>("MotionToggle");
    auto* holdFree = FindComponent<Engine::Toggle>("HoldFreeToggle");
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(holdFree, nullptr);
    EXPECT_FALSE(motion->isOn());
    EXPECT_FALSE(holdFree->isOn()) << "press, hold and drag is the default";
    ASSERT_TRUE(Click("MotionToggle"));
    ASSERT_TRUE(Click("HoldFreeToggle"));
    EXPECT_TRUE(Vintrel::MotionPreference::Reduced());
    EXPECT_TRUE(Vintrel::DragInput::HoldFreePreferred());

    auto* cap = FindComponent<Vintrel::SettingManager>("Settings")->frameCapTxt.Get();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->text, std::to_string(Vintrel::FrameCap::Current()) + " fps");
    std::vector<std::string> shown;
    // Three presses go once round the cycle: from 120 to 60, to 30 and back to 120. The label and
    // the engine's target rate are both checked, as either could lag behind the other.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(Click("FrameCapBtn"));
        shown.push_back(cap->text);
        EXPECT_EQ(Engine::Time().TargetFrameRate(), Vintrel::FrameCap::Current()) << "applied at once";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"60 fps", "30 fps", "120 fps"}));

    // Reduced motion holds at once: the next layout and a message box appear without moving.
    ASSERT_TRUE(Click("SettingsCloseBtn"));
    // Two frames are too short for a fade to finish, so a full alpha here means there was none.
    StepFrames(2);
    EXPECT_FLOAT_EQ(FindComponent<Engine::CanvasGroup>("MainMenu")->alpha, 1) << "no cross-fade";
    EXPECT_FALSE(ActiveInHierarchy("Settings"));
    Vintrel::PopUp::ShowPopUp("Hello there", "", nullptr, std::string("Ok"));
    StepFrames(1);
    EXPECT_FLOAT_EQ(Vintrel::PopUp::i->Holder->transform().localScale.x, 1) << "no bounce";
    Vintrel::PopUp::Close();
    StepSeconds(0.6);
    ASSERT_TRUE(Click("SettingsBtn"));
    StepFrames(2);

    // A new start of the game keeps the choices.
    ASSERT_TRUE(Click("FrameCapBtn"));
    Restart();
    // The player save is written afresh, so the choices have to survive the restart apart from it.
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    // The presses above left the cap at 120 and one more took it to 60, so 60 after the restart
    // shows that the last choice was read back.
    EXPECT_EQ(Engine::Time().TargetFrameRate(), 60)
        << "stored " << Engine::Prefs::GetInt("FrameCap", -5) << " current " << Vintrel::FrameCap::Current();
    EXPECT_TRUE(Vintrel::MotionPreference::Reduced());
    EXPECT_TRUE(Vintrel::DragInput::HoldFreePreferred());
}

// The cap is normally the highest of 120, 60 and 30 that the display can keep up with, so 90 Hz
// gives 60 and 50 Hz gives 30. The edges differ: 59 still counts as 60, 24 gets the lowest cap of
// 30, and a rate of 0 gives 120.
TEST(FrameCapTest, TheDefaultFollowsTheDisplaysRefreshRate) {
    const struct {
        int hertz, cap;
    } cases[] = {{0, 120}, {144, 120}, {120, 120}, {90, 60}, {60, 60}, {59, 60}, {50, 30}, {30, 30}, {24, 30}};
    for (const auto& c : cases) EXPECT_EQ(Vintrel::FrameCap::ForRefreshRate(c.hertz, 120), c.cap) << c.hertz << " Hz";
    // Next steps downwards and wraps from the lowest cap to the highest.
    EXPECT_EQ(Vintrel::FrameCap::Next(120), 60);
    EXPECT_EQ(Vintrel::FrameCap::Next(30), 120);
}

}  // namespace
