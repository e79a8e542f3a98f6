#pragma once
/// A decoded sound: 16-bit PCM, mono or stereo, at the file's sample rate. Clips are loaded by
/// name from data/audio/ ("button" is audio/button.wav or audio/button.ogg), decoded once and
/// shared: the same name always gives the same clip object. A loaded clip reads only its file's
/// header; the samples are decoded on first use, or ahead of it on the loader thread.
#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>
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
    /// ClearCache or until the kept data files are dropped (Assets::ClearCache, a change of roots).
    static AudioClipPtr Load(const std::string& name);
    /// Decodes a sound file (anything libsndfile reads: WAV, OGG, FLAC, ...) with one or two
    /// channels. Null with `error` set when it cannot.
    static std::shared_ptr<AudioClip> Decode(const std::string& path, const std::string& name, std::string* error);
    /// A clip made from samples (interleaved left/right when stereo); not cached.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples);
    /// Reads only the header: false with `error` set when the file cannot be decoded.
    static bool Probe(const std::string& path, int& channels, int& frequency, std::string* error);
    /// Starts the loader thread: it decodes every clip loaded so far and every one loaded later
    /// (a level's sounds while its transition screen is up), so a first play finds its samples
    /// ready. Returns at once; the game starts it after its first frame.
    static void DecodeInBackground();
    /// Waits until the loader thread has nothing left to decode.
    static void WaitForBackground();
    /// Stops the loader thread; the clips stay (what it had not decoded decodes on first use).
    static void StopBackground();
    /// Forgets every cached clip and every name found missing, and stops the loader thread.
    static void ClearCache();

    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    struct FromFile {
        std::string path;
    };
    /// A clip decoded from `file.path` on first use.
    AudioClip(std::string name, int channels, int frequency, FromFile file);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    /// Sample rate in Hz.
    int frequency() const { return sampleRate; }
    /// Length in sample frames.
    size_t samples() const { return Data().size() / static_cast<size_t>(channelCount); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(sampleRate); }
    /// Interleaved 16-bit samples (decoded now if they are not yet; empty if that failed).
    const std::vector<int16_t>& Data() const {
        if (!sourcePath.empty()) std::call_once(decodeOnce, [this] { DecodeFromFile(); });
        return pcm;
    }
    /// The samples are here (a clip made from samples, or one already decoded).
    bool Decoded() const { return sourcePath.empty() || decodedFlag.load(); }

    /// The OpenAL buffer holding this clip on the open device, uploaded on first use; 0 when no
    /// device is open. For the audio module's own use.
    unsigned DeviceBuffer() const;

private:
    std::string clipName;
    int channelCount;
    int sampleRate;
    void DecodeFromFile() const;
    mutable std::vector<int16_t> pcm;
    std::string sourcePath;  // "" when made from samples
    mutable std::once_flag decodeOnce;
    mutable std::atomic<bool> decodedFlag{false};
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
