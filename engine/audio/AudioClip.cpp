#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioInternal.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

// Twenty minutes at 48 kHz stereo: anything longer is not a game sound.
constexpr sf_count_t MaxFrames = sf_count_t{48000} * 60 * 20;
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

int16_t ToPcm16(float v) {
    float scaled = std::nearbyint(v * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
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

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return fail(sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    if (info.channels != 1 && info.channels != 2)
        return fail(std::to_string(info.channels) + " channels (only mono and stereo play)");
    if (info.samplerate <= 0) return fail("no sample rate");
    if (info.frames > MaxFrames) return fail("too long");

    // Read as floats whatever the encoding: libsndfile scales every format to [-1, 1].
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0) * info.channels));
    std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(file, chunk.data(), 4096);
        if (got <= 0) break;
        total += got;
        if (total > MaxFrames) return fail("too long");
        for (sf_count_t i = 0; i < got * info.channels; ++i) pcm.push_back(ToPcm16(chunk[static_cast<size_t>(i)]));
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) return fail(sf_strerror(file));
    if (pcm.empty()) return fail("no samples");
    return std::make_shared<AudioClip>(name, info.channels, info.samplerate, std::move(pcm));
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
