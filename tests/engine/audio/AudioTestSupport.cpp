/*
 * Generates the tone files the audio tests play and measures what comes back. The fixture writes
 * the tones into the test directory, registers it as an asset root and opens a loopback device;
 * Listen then renders from that device and mixes down to mono for the measuring functions. Those
 * functions work on plain sample buffers and keep no state.
 */
#include "engine/audio/AudioTestSupport.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"

namespace TestSupport {

// Writes a 16-bit WAV sine that starts at phase 0 with the same signal in every channel. Missing
// parent directories are created.
void WriteTone(const std::string& path, float hz, float seconds, int sampleRate, int channels, float amplitude) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this function only; the caller carries on with the test already
    // marked as failed.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    auto frames = static_cast<size_t>(seconds * static_cast<float>(sampleRate));
    std::vector<float> data(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                amplitude *
                static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
}

// Averages each left/right pair, so a centred sound keeps its level and one in a single channel is
// halved.
std::vector<float> Mono(const std::vector<float>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return out;
}

// A sine of amplitude A gives about 0.707 A over whole cycles. An empty buffer gives 0 and avoids
// a division by zero.
float Rms(const std::vector<float>& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Counts upward crossings after the first skip samples and divides the whole cycles between the
// first and last by the time they span. 45 crossings over 4410 samples at 44100 Hz are 44 cycles
// in 0.1 s, or 440 Hz. Fewer than two crossings give 0.
float ZeroCrossingHz(const std::vector<float>& s, int sampleRate, size_t skip) {
    size_t first = 0, last = 0, count = 0;
    for (size_t i = skip + 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (count == 0) first = i;
            last = i;
            ++count;
        }
    }
    if (count < 2) return 0;
    return static_cast<float>(count - 1) * static_cast<float>(sampleRate) / static_cast<float>(last - first);
}

// Goertzel filter: a and b hold the last two states of a resonator tuned to hz. The 2/N scale
// makes the result roughly the amplitude of a sine at that frequency. The buffer must not be
// empty.
float ToneLevel(const std::vector<float>& s, int sampleRate, float hz) {
    double w = 2 * std::numbers::pi * hz / sampleRate, coeff = 2 * std::cos(w), a = 0, b = 0;
    for (float v : s) {
        double n = v + coeff * a - b;
        b = a;
        a = n;
    }
    double power = a * a + b * b - coeff * a * b;
    // Rounding can push a power near zero slightly below it, which sqrt would turn into NaN.
    return static_cast<float>(2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(s.size()));
}

// The base SetUp has to run first because the tone files are written into the directory it
// provides.
void AudioTest::SetUp() {
    EngineTest::SetUp();
    WriteTone(dir.File("audio/tone440.wav"), 440, 2);
    WriteTone(dir.File("audio/tone660.wav"), 660, 2);
    WriteTone(dir.File("audio/blip.wav"), 880, 0.1f);
    Engine::Assets::AddRoot(dir.Path());
    ASSERT_TRUE(Engine::AudioDevice::OpenLoopback(Rate));
    scene = &NewScene();
}

Engine::AudioSource* AudioTest::NewSource(const std::string& clip, Engine::AudioGroup group) {
    auto* go = scene->CreateObject("Speaker");
    auto* s = go->AddComponent<Engine::AudioSource>();
    // Kept off so that a sound starts when a test asks for it; tests of playOnAwake switch it on
    // themselves.
    s->playOnAwake = false;
    s->SetClip(clip);
    s->SetOutput(group);
    return s;
}

// Rendering also moves loopback playback on, so tests call this and ignore the result just to let
// time pass. Part frames are cut off.
std::vector<float> AudioTest::Listen(float seconds) {
    return Mono(Engine::AudioDevice::Render(static_cast<int>(seconds * Rate)));
}

}  // namespace TestSupport
