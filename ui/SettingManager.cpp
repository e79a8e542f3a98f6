#include "ui/SettingManager.h"

#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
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
}

void SettingManager::Start() {
    if (GameManager::i) Init(GameManager::i->data);
    if (vibrationToggle) {
        if (Engine::GameObject* row = vibrationToggle->gameObject().ParentObject()) row->SetActive(false);
        vibrationToggle->gameObject().SetActive(true);
    }
}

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
        if (value < minSoundValue + 1) value = Silent;
        Engine::MasterMixer().SetFloat(name, value);
        if (playerData) playerData->*volume = static_cast<int>(value);  // toward zero: -12.7 is -12
    });
}

void SettingManager::Init(PlayerData& data) {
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
        vibration->SetIsOn(data.Vibration);
        vibration->onValueChanged.AddListener([this](bool on) {
            if (playerData) playerData->Vibration = on;
            Vibration::canVibrate = on;
        });
    }
}

}  // namespace Vintrel
