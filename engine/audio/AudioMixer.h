#pragma once
/// The audio mixer: groups "FX" and "BGM" under a master, with exposed float parameters
/// "MasterVolume", "FXVolume", "BGMVolume" (decibels: 0 full, -80 silent) and "masterPitch"
/// (a multiplier of every source's pitch).
#include <map>
#include <string>

namespace Engine {

class AudioMixer {
public:
    AudioMixer();
    /// Sets an exposed parameter; false for a name the mixer does not expose.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    float Get(const std::string& name) const;
    void Reset();

private:
    std::map<std::string, float> parameters;
};

/// The game's one mixer.
AudioMixer& MasterMixer();

}  // namespace Engine
