#pragma once
/// A decoded sound: 16-bit PCM, mono or stereo, at the file's sample rate. Clips are loaded by
/// name from data/audio/ ("button" is audio/button.wav or audio/button.ogg), decoded once and
/// shared: the same name always gives the same clip object.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    /// The cached clip of that name, decoding it on first use. Null when there is no such file or
    /// it cannot be decoded; that is logged once per name and the name stays missing until
    /// ClearCache.
    static AudioClipPtr Load(const std::string& name);
    /// Decodes a sound file (anything libsndfile reads: WAV, OGG, FLAC, ...) with one or two
    /// channels. Null with `error` set when it cannot.
    static std::shared_ptr<AudioClip> Decode(const std::string& path, const std::string& name, std::string* error);
    /// A clip made from samples (interleaved left/right when stereo); not cached.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples);
    /// Forgets every cached clip and every name found missing.
    static void ClearCache();

    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    /// Sample rate in Hz.
    int frequency() const { return sampleRate; }
    /// Length in sample frames.
    size_t samples() const { return pcm.size() / static_cast<size_t>(channelCount); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(sampleRate); }
    /// Interleaved 16-bit samples.
    const std::vector<int16_t>& Data() const { return pcm; }

    /// The OpenAL buffer holding this clip on the open device, uploaded on first use; 0 when no
    /// device is open. For the audio module's own use.
    unsigned DeviceBuffer() const;

private:
    std::string clipName;
    int channelCount;
    int sampleRate;
    std::vector<int16_t> pcm;
    mutable unsigned buffer = 0;
    mutable uint64_t bufferGeneration = 0;  // the device the buffer belongs to
};

}  // namespace Engine

/// Clips in records and scene files are written as their names and loaded by name.
template <>
struct nlohmann::adl_serializer<Engine::AudioClipPtr> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const Engine::AudioClipPtr& clip) {
        j = clip ? clip->name() : std::string();
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, Engine::AudioClipPtr& clip) {
        auto name = j.template get<std::string>();
        clip = name.empty() ? nullptr : Engine::AudioClip::Load(name);
    }
};
