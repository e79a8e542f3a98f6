#pragma once
/// The audio mixer: groups "FX" and "BGM" under a master, with exposed float parameters
/// "MasterVolume", "FXVolume", "BGMVolume" (decibels: 0 full, -80 silent) and "masterPitch"
/// (a multiplier of every source's pitch). Every AudioSource plays through it: its gain is
/// volume × group volume × master volume and its pitch is pitch × "masterPitch", and a change
/// here reaches playing sources at once.
#include <map>
#include <optional>
#include <string>

#include "engine/events/Event.h"

namespace Engine {

/// The mixer group a source plays through.
enum class AudioGroup { FX, BGM };

/// "FX" or "BGM"; nullopt for any other text.
std::optional<AudioGroup> ParseAudioGroup(const std::string& name);
const char* AudioGroupName(AudioGroup group);

class AudioMixer {
public:
    /// At this level and below a volume is exactly silent.
    static constexpr float SilentDecibels = -80.0f;

    AudioMixer();
    /// Sets an exposed parameter; false for a name the mixer does not expose.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    float Get(const std::string& name) const;
    void Reset();

    /// Linear gain of a group: its volume times the master volume.
    float GroupGain(AudioGroup group) const;
    /// The multiplier of every source's pitch ("masterPitch").
    float PitchMultiplier() const { return Get("masterPitch"); }
    /// 10^(dB/20); 0 at SilentDecibels and below (and for NaN).
    static float DecibelsToGain(float decibels);

    /// Raised after a parameter changes (and after Reset).
    Event<> OnChanged;

private:
    std::map<std::string, float> parameters;
};

/// The game's one mixer.
AudioMixer& MasterMixer();

}  // namespace Engine
