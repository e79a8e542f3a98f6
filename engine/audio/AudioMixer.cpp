/*
 * Keeps four named float parameters in a map and raises OnChanged when one changes, so that
 * playing sources can recompute their gain and pitch. Volumes stay in decibels and become linear
 * gain only when GroupGain is asked.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {
const bool resetHook = TestHooks::Add([] { MasterMixer().Reset(); });
}

std::optional<AudioGroup> ParseAudioGroup(const std::string& name) {
    if (name == "FX") return AudioGroup::FX;
    if (name == "BGM") return AudioGroup::BGM;
    return std::nullopt;
}

const char* AudioGroupName(AudioGroup group) { return group == AudioGroup::BGM ? "BGM" : "FX"; }

AudioMixer::AudioMixer() { Reset(); }

void AudioMixer::Reset() {
    // These are the names SetFloat accepts, since it never inserts one. Both sounds and pitch
    // start unaltered: 0 dB is gain 1.
    parameters = {{"MasterVolume", 0.0f}, {"FXVolume", 0.0f}, {"BGMVolume", 0.0f}, {"masterPitch", 1.0f}};
    OnChanged.Emit();
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    // An unchanged value still counts as success but raises no event, sparing every source a
    // refresh.
    if (it->second == value) return true;
    it->second = value;
    OnChanged.Emit();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = it->second;
    return true;
}

float AudioMixer::Get(const std::string& name) const {
    // An unknown name yields 0, which read as decibels is full volume, not silence.
    float v = 0;
    GetFloat(name, v);
    return v;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > SilentDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(AudioGroup group) const {
    float groupDb = Get(group == AudioGroup::BGM ? "BGMVolume" : "FXVolume");
    // Multiplying gains equals adding decibels: -20 dB on each gives 0.1 × 0.1 = 0.01, or -40 dB.
    // Either volume at -80 silences the group.
    return DecibelsToGain(groupDb) * DecibelsToGain(Get("MasterVolume"));
}

AudioMixer& MasterMixer() {
    static AudioMixer m;
    return m;
}

}  // namespace Engine
