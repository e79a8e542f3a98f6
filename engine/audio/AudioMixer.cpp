#include "engine/audio/AudioMixer.h"

#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {
const bool resetHook = TestHooks::Add([] { MasterMixer().Reset(); });
}

AudioMixer::AudioMixer() { Reset(); }

void AudioMixer::Reset() {
    parameters = {{"MasterVolume", 0.0f}, {"FXVolume", 0.0f}, {"BGMVolume", 0.0f}, {"masterPitch", 1.0f}};
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    it->second = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = it->second;
    return true;
}

float AudioMixer::Get(const std::string& name) const {
    float v = 0;
    GetFloat(name, v);
    return v;
}

AudioMixer& MasterMixer() {
    static AudioMixer m;
    return m;
}

}  // namespace Engine
