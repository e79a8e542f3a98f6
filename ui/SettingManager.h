#pragma once
/// The settings layout of the title scene: music and effects volume sliders (decibels), a mute
/// switch and a vibration switch, and the comfort switches: reduced motion, the hold-free swing
/// and the frame cap. Changes apply at once; the volumes and switches of the player record are
/// saved by the main menu when the layout is closed, the comfort switches are preferences.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Vintrel {

class PlayerData;

class SettingManager : public Engine::Component {
public:
    Engine::Ref<Engine::Slider> musicVolumeSlider;
    Engine::Ref<Engine::Slider> fxVolumeSlider;
    Engine::Ref<Engine::Toggle> muteToggle;
    /// Its row (the parent object) is shown only where the device can vibrate.
    Engine::Ref<Engine::Toggle> vibrationToggle;
    Engine::Ref<Engine::Toggle> reducedMotionToggle;
    /// Tap to aim, tap again to let go, instead of press, hold and drag.
    Engine::Ref<Engine::Toggle> holdFreeToggle;
    /// Steps the frame cap through 120, 60 and 30 frames a second; its label shows the cap.
    Engine::Ref<Engine::Button> frameCapBtn;
    Engine::Ref<Engine::Text> frameCapTxt;
    /// The quietest slider position, in decibels; a slider below it + 1 means silent (-80).
    float minSoundValue = -30;

    /// Mixer value of silence.
    static constexpr float Silent = -80;

    /// Writes the record's mute and volumes into the mixer (the title applies them as it loads,
    /// before this layout is ever shown).
    static void ApplyMixer(const PlayerData& playerData);

    /// Shows the record's values and binds the controls to it. Applying the values writes
    /// nothing into the record.
    void Init(PlayerData& playerData);

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void BindVolume(Engine::Slider* slider, const char* parameter, int PlayerData::*volume);
    void BindComfort();
    void ShowFrameCap();
    PlayerData* playerData = nullptr;
};

}  // namespace Vintrel
