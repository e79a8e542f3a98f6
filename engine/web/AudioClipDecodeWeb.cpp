// Decoding in the browser build: SDL's WAV reader (scripts/build-web turns every sound into WAV),
// converted to 16-bit samples by SDL.
#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioClip.h"

namespace Engine {
namespace {
// Twenty minutes at 48 kHz stereo: anything longer is not a game sound.
constexpr size_t MaxFrames = size_t{48000} * 60 * 20;
}  // namespace

// SDL has no header-only WAV reader: the browser build decodes to learn the format.
bool AudioClip::Probe(const std::string& path, int& channels, int& frequency, std::string* error) {
    auto clip = Decode(path, "", error);
    if (!clip) return false;
    channels = clip->channels();
    frequency = clip->frequency();
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) return fail(SDL_GetError());
    struct Freer {
        Uint8* p;
        ~Freer() { SDL_FreeWAV(p); }
    } freer{data};
    if (spec.channels != 1 && spec.channels != 2)
        return fail(std::to_string(spec.channels) + " channels (only mono and stereo play)");
    if (spec.freq <= 0) return fail("no sample rate");

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) < 0)
        return fail(SDL_GetError());
    std::vector<Uint8> bytes(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(bytes.data(), data, length);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> pcm(converted / sizeof(int16_t));
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(int16_t));
    if (pcm.empty()) return fail("no samples");
    if (pcm.size() / spec.channels > MaxFrames) return fail("too long");
    return std::make_shared<AudioClip>(name, spec.channels, spec.freq, std::move(pcm));
}

}  // namespace Engine
