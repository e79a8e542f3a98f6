#pragma once
// Audio tests mix through a loopback device and measure what came out: levels, and the pitch of
// a pure tone by its zero crossings.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "support/EngineFixture.h"

namespace TestSupport {

/// Writes a 16-bit WAV of a sine tone (`amplitude` of full scale) with libsndfile.
void WriteTone(const std::string& path, float hz, float seconds, int sampleRate = 22050, int channels = 1,
               float amplitude = 0.5f);

/// The mean of the left and right channels of an interleaved stereo buffer.
std::vector<float> Mono(const std::vector<float>& stereo);
float Rms(const std::vector<float>& samples);
float Peak(const std::vector<float>& samples);
/// Frequency from upward zero crossings, ignoring the first `skip` samples.
float ZeroCrossingHz(const std::vector<float>& samples, int sampleRate, size_t skip = 0);
/// Amplitude of the `hz` component (Goertzel).
float ToneLevel(const std::vector<float>& samples, int sampleRate, float hz);

/// A loopback device at 44.1 kHz, tones "tone440", "tone660" (2 s) and "blip" (0.1 s, 880 Hz) in
/// the test's own audio folder, and a scene to put sources in.
class AudioTest : public EngineTest {
protected:
    static constexpr int Rate = 44100;
    void SetUp() override;
    /// A new object with an AudioSource that does not play on awake.
    Engine::AudioSource* NewSource(const std::string& clip = "", Engine::AudioGroup group = Engine::AudioGroup::FX);
    /// Mono mix of the next `seconds`.
    std::vector<float> Listen(float seconds);
    /// OpenAL glides to a new gain over one mixing update (2048 frames) so it never clicks;
    /// this mixes past that glide.
    void Settle() { Listen(0.05f); }
    Engine::Scene* scene = nullptr;
};

}  // namespace TestSupport
