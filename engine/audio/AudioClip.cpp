#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioInternal.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

constexpr const char* Extensions[] = {".wav", ".ogg", ".flac"};

std::map<std::string, AudioClipPtr>& Cache() {
    static auto* cache = new std::map<std::string, AudioClipPtr>;  // outlives the device at exit
    return *cache;
}

const bool resetHook = TestHooks::Add([] { AudioClip::ClearCache(); });

std::string FindClipFile(const std::string& name) {
    if (name.find('.') != std::string::npos) return Assets::Path("audio/" + name);
    for (const char* ext : Extensions)
        if (auto path = Assets::Path("audio/" + name + ext); !path.empty()) return path;
    return "";
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : clipName(std::move(name)), channelCount(channels), sampleRate(frequency), pcm(std::move(samples)) {}

AudioClip::~AudioClip() {
    if (buffer && bufferGeneration == AudioInternal::Generation()) AudioInternal::DeleteBuffer(buffer);
}

unsigned AudioClip::DeviceBuffer() const {
    uint64_t generation = AudioInternal::Generation();
    if (generation == 0) return 0;
    if (buffer && bufferGeneration == generation) return buffer;
    buffer = AudioInternal::CreateBuffer(channelCount, sampleRate, pcm.data(), pcm.size());
    bufferGeneration = generation;
    return buffer;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
    if ((channels != 1 && channels != 2) || frequency <= 0 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    AudioClipPtr clip;
    std::string path = FindClipFile(name);
    if (path.empty()) {
        Console::Warning("audio clip not found: " + name);
    } else {
        std::string error;
        clip = Decode(path, name, &error);
        if (!clip) Console::Warning("audio clip " + name + " cannot be decoded: " + error);
    }
    cache[name] = clip;  // a missing name is remembered too, so it is reported once
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace Engine
