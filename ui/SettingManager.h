#pragma once
/// The settings layout of the title scene: music and effects volume sliders (decibels), a mute
/// switch and a vibration switch. Changes go to the audio mixer at once and into the player
/// record; the main menu saves the record when the layout is closed.
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace Vintrel {

class PlayerData;

class SettingManager : public Engine::Component {
public:
    Engine::Ref<Engine::Slider> musicVolumeSlider;
    Engine::Ref<Engine::Slider> fxVolumeSlider;
    Engine::Ref<Engine::Toggle> muteToggle;
    /// Its row (the parent object) is never shown in this game.
    Engine::Ref<Engine::Toggle> vibrationToggle;
    /// The quietest slider position, in decibels; a slider below it + 1 means silent (-80).
    float minSoundValue = -30;

    /// Mixer value of silence.
    static constexpr float Silent = -80;

    /// Shows the record's values and binds the controls to it. Applying the values writes
    /// nothing into the record.
    void Init(PlayerData& playerData);

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void BindVolume(Engine::Slider* slider, const char* parameter, int PlayerData::*volume);
    PlayerData* playerData = nullptr;
};

}  // namespace Vintrel
