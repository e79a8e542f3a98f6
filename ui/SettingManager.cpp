/*
 * Binds the settings controls to the mixer, the player record and the comfort preferences. Start
 * binds the record's controls when a GameManager exists and the comfort controls in either case.
 * Sliders and toggles are bound in a fixed order: old listeners removed, value set, new listener
 * added, so showing a value does not write it back. The record is held by pointer and has to
 * outlive that use.
 */
#include "ui/SettingManager.h"

#include "core/FrameCap.h"
#include "core/GameManager.h"
#include "core/MotionPreference.h"
#include "core/PlayerData.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "gameplay/DragInput.h"
#include "world/Vibration.h"

namespace Vintrel {
namespace {
const Engine::Registrar<SettingManager> registrar("SettingManager");
}

void SettingManager::Fields(Engine::FieldVisitor& f) {
    f("musicVolumeSlider", musicVolumeSlider);
    f("fxVolumeSlider", fxVolumeSlider);
    f("muteToggle", muteToggle);
    f("vibrationToggle", vibrationToggle);
    f("reducedMotionToggle", reducedMotionToggle);
    f("holdFreeToggle", holdFreeToggle);
    f("frameCapBtn", frameCapBtn);
    f("frameCapTxt", frameCapTxt);
}

void SettingManager::ApplyMixer(const PlayerData& data) {
    Engine::AudioMixer& mixer = Engine::MasterMixer();
    mixer.SetFloat("BGMVolume", static_cast<float>(data.MusicVolume));
    mixer.SetFloat("FXVolume", static_cast<float>(data.FXVolume));
    // Muting touches the master level alone, so the music and effects levels are still there when
    // it returns to 0 dB.
    mixer.SetFloat("MasterVolume", data.Mute ? Silent : 0);
}

void SettingManager::Start() {
    if (GameManager::i) Init(GameManager::i->data);
    if (vibrationToggle) {
        // A switch for something the device cannot do would only confuse.
        if (Engine::GameObject* row = vibrationToggle->gameObject().ParentObject())
            row->SetActive(Vibration::HasVibrator());
        // The toggle's own object is switched on even when its row is hidden; the row decides
        // whether it is seen.
        vibrationToggle->gameObject().SetActive(true);
    }
    BindComfort();
}

// Sends the recorded level to the mixer even without a slider. The pointer to member lets one body
// serve both volumes; `playerData` must be set before the call.
void SettingManager::BindVolume(Engine::Slider* slider, const char* parameter, int PlayerData::*volume) {
    Engine::AudioMixer& mixer = Engine::MasterMixer();
    mixer.SetFloat(parameter, static_cast<float>(playerData->*volume));
    if (!slider) return;
    // Listeners go first, so the range and value below reach only the slider.
    slider->onValueChanged.RemoveAllListeners();
    slider->SetMinValue(minSoundValue);
    slider->SetMaxValue(0);
    slider->SetValue(static_cast<float>(playerData->*volume));
    std::string name = parameter;
    slider->onValueChanged.AddListener([this, name, volume](float value) {
        // With the minimum at -30 the threshold is -29: a value of -29.5 becomes -80, while -29
        // stays as it is.
        if (value < minSoundValue + 1) value = Silent;
        // The mixer gets the fraction that the record drops, so the level applied at the next Init
        // can differ by less than 1 dB.
        Engine::MasterMixer().SetFloat(name, value);
        if (playerData) playerData->*volume = static_cast<int>(value);  // toward zero: -12.7 is -12
    });
}

void SettingManager::BindComfort() {
    if (Engine::Toggle* motion = reducedMotionToggle.Get()) {
        motion->onValueChanged.RemoveAllListeners();
        motion->SetIsOn(MotionPreference::Reduced());
        motion->onValueChanged.AddListener([](bool on) { MotionPreference::SetReduced(on); });
    }
    if (Engine::Toggle* holdFree = holdFreeToggle.Get()) {
        holdFree->onValueChanged.RemoveAllListeners();
        holdFree->SetIsOn(DragInput::HoldFreePreferred());
        holdFree->onValueChanged.AddListener([](bool on) { DragInput::SetHoldFreePreferred(on); });
    }
    if (Engine::Button* cap = frameCapBtn.Get()) {
        cap->onClick.RemoveAllListeners();
        cap->onClick.AddListener([this] {
            FrameCap::Set(FrameCap::Next(FrameCap::Current()));
            ShowFrameCap();
        });
    }
    // Outside the button check, so the label is filled even without a button.
    ShowFrameCap();
}

void SettingManager::ShowFrameCap() {
    if (Engine::Text* label = frameCapTxt.Get()) label->text = std::to_string(FrameCap::Current()) + " fps";
}

void SettingManager::Init(PlayerData& data) {
    // Set first, because BindVolume reads the levels through this pointer.
    playerData = &data;
    BindVolume(musicVolumeSlider.Get(), "BGMVolume", &PlayerData::MusicVolume);
    BindVolume(fxVolumeSlider.Get(), "FXVolume", &PlayerData::FXVolume);

    Engine::AudioMixer& mixer = Engine::MasterMixer();
    mixer.SetFloat("MasterVolume", data.Mute ? Silent : 0);
    if (Engine::Toggle* mute = muteToggle.Get()) {
        mute->onValueChanged.RemoveAllListeners();
        float master = 0;
        mixer.GetFloat("MasterVolume", master);
        mute->SetIsOn(master == Silent);
        mute->onValueChanged.AddListener([this](bool on) {
            if (playerData) playerData->Mute = on;
            Engine::MasterMixer().SetFloat("MasterVolume", on ? Silent : 0);
        });
    }
    if (Engine::Toggle* vibration = vibrationToggle.Get()) {
        vibration->onValueChanged.RemoveAllListeners();
        // Shows the record's flag without touching `canVibrate`, which changes here only through
        // the listener.
        vibration->SetIsOn(data.Vibration);
        vibration->onValueChanged.AddListener([this](bool on) {
            if (playerData) playerData->Vibration = on;
            Vibration::canVibrate = on;
        });
    }
}

}  // namespace Vintrel
