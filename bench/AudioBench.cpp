// Cost of audio: decoding a music loop, and one frame's mix with many sounds playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace {

using namespace Engine;

// One second of mono sound: 22050 samples at 22050 Hz hold 440 whole cycles, so the end meets the
// start without a jump when looped.
AudioClipPtr Tone() {
    std::vector<int16_t> pcm(22050);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 22050));
    return AudioClip::FromSamples("tone", 1, 22050, std::move(pcm));
}

// The path is found before the loop, so only decoding is timed; a missing file skips the
// benchmark.
void BM_DecodeMusicLoop(benchmark::State& state) {
    std::string path = Assets::Path("audio/levelMusic.ogg");
    if (path.empty()) {
        state.SkipWithError("levelMusic.ogg has not been generated");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Decode(path, "levelMusic", nullptr));
}
BENCHMARK(BM_DecodeMusicLoop)->Unit(benchmark::kMillisecond);

// One 60 fps frame of mixing (735 frames at 44.1 kHz) with N looping sounds.
void BM_MixFrame(benchmark::State& state) {
    AudioDevice::OpenLoopback(44100);
    AudioClipPtr tone = Tone();
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = sources.emplace_back(std::make_unique<AudioSource>());
        s->SetClip(tone);
        s->SetLoop(true);
        // Gives each source its own pitch, from 0.8 for the first to 1.43 for the 64th.
        s->SetPitch(0.8f + 0.01f * static_cast<float>(i));
        s->Play();
    }
    for (auto _ : state) benchmark::DoNotOptimize(AudioDevice::Render(735));
    // The sources are destroyed while the device they play on is still open.
    sources.clear();
    AudioDevice::Close();
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A mixer change reaches every playing source at once (the slow-motion pitch, a volume slider).
void BM_MixerChange(benchmark::State& state) {
    AudioDevice::OpenLoopback(44100);
    AudioClipPtr tone = Tone();
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < 64; ++i) {
        auto& s = sources.emplace_back(std::make_unique<AudioSource>());
        s->SetClip(tone);
        s->Play();
    }
    float pitch = 1;
    for (auto _ : state) {
        // Alternates between 0.2 and 1 so that every pass sets a value different from the last.
        pitch = pitch == 1 ? 0.2f : 1;
        MasterMixer().SetFloat("masterPitch", pitch);
    }
    // The master mixer outlives this benchmark, and an odd number of passes would leave its pitch
    // at 0.2.
    MasterMixer().Reset();
    sources.clear();
    AudioDevice::Close();
}
BENCHMARK(BM_MixerChange)->Unit(benchmark::kMicrosecond);

}  // namespace
