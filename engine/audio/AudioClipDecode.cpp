/*
 * Opens sound files in two steps that share the same limits on channels, rate and length.
 * AudioClip::Load calls Probe for the header values alone; Decode later reads the samples, and
 * DecodeFromFile keeps them only if channels and rate still match.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

// Decoding with libsndfile; the browser build decodes with SDL instead (engine/web/).
namespace Engine {
namespace {

// Twenty minutes at 48 kHz stereo: anything longer is not a game sound.
constexpr sf_count_t MaxFrames = sf_count_t{48000} * 60 * 20;

// Full scale is lopsided in 16 bits: -1 maps to -32768, but 1 scales to 32768 and must be clamped
// to 32767 before the cast.
int16_t ToPcm16(float v) {
    float scaled = std::nearbyint(v * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

bool AudioClip::Probe(const std::string& path, int& channels, int& frequency, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // No handle exists after a failed open, so the reason is asked for with null.
    if (!file) return fail(sf_strerror(nullptr));
    sf_close(file);
    if (info.channels != 1 && info.channels != 2)
        return fail(std::to_string(info.channels) + " channels (only mono and stereo play)");
    if (info.samplerate <= 0) return fail("no sample rate");
    if (info.frames > MaxFrames) return fail("too long");
    if (info.frames == 0) return fail("no samples");
    // The outputs are written only once every check has passed.
    channels = info.channels;
    frequency = info.samplerate;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return fail(sf_strerror(nullptr));
    // Closes the file on every return below, including the failures inside the read loop.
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
        // Frames actually read are counted too, so the limit does not rest on the header's figure.
        if (total > MaxFrames) return fail("too long");
        for (sf_count_t i = 0; i < got * info.channels; ++i) pcm.push_back(ToPcm16(chunk[static_cast<size_t>(i)]));
    }
    // The loop ends alike at the end of the file and on a read error; this tells them apart, so a
    // partly read clip is refused.
    if (sf_error(file) != SF_ERR_NO_ERROR) return fail(sf_strerror(file));
    if (pcm.empty()) return fail("no samples");
    return std::make_shared<AudioClip>(name, info.channels, info.samplerate, std::move(pcm));
}

}  // namespace Engine
