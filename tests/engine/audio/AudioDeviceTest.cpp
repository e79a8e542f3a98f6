/*
 * These tests move the shared audio device between its loopback, clocked, closed and unavailable
 * outputs and check what sources do across each change. The fixture has already opened a loopback
 * device at Rate, so a test that needs another state closes, reopens, disables or resets it first.
 * On loopback, playback moves on as Render pulls samples. On the clocked output nothing is
 * rendered, so StepSeconds moves it on and the checks read time, counts and flags instead of
 * samples.
 */
#include <AL/alc.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

using namespace Engine;
using TestSupport::Peak;
using TestSupport::Rms;

namespace {

class AudioDeviceTest : public TestSupport::AudioTest {};

TEST_F(AudioDeviceTest, LoopbackRendersStereoAtItsRate) {
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Loopback);
    EXPECT_EQ(AudioDevice::SampleRate(), Rate);
    // Render counts in frames and returns interleaved floats, so 1000 frames of two channels give
    // 2000 values.
    EXPECT_EQ(AudioDevice::Render(1000).size(), 2000u);
    EXPECT_TRUE(AudioDevice::Render(0).empty());
    // Opening while a device is already open replaces it, and the new rate takes effect at once.
    ASSERT_TRUE(AudioDevice::OpenLoopback(22050));
    EXPECT_EQ(AudioDevice::SampleRate(), 22050);

    // A mono clip sits in the middle: left and right are the same.
    AudioSource* s = NewSource("tone440");
    s->Play();
    // 2205 frames at 22050 Hz is 0.1 s, or 4410 interleaved values.
    auto stereo = AudioDevice::Render(2205);
    float diff = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) diff = std::max(diff, std::fabs(stereo[i] - stereo[i + 1]));
    // Without this check the left/right comparison would also pass on pure silence.
    EXPECT_GT(Peak(stereo), 0.1f);
    EXPECT_LT(diff, 1e-6f);
}

TEST_F(AudioDeviceTest, StereoClipsKeepTheirChannels) {
    std::vector<int16_t> leftOnly(2 * 22050);
    // Even indices are the left channel. i % 40 < 20 holds for 10 frames and fails for the next
    // 10, which makes a square wave with a period of 20 frames. The odd, right-hand slots keep the
    // zeros the vector was built with.
    for (size_t i = 0; i < leftOnly.size(); i += 2) leftOnly[i] = static_cast<int16_t>(i % 40 < 20 ? 12000 : -12000);
    AudioSource* s = NewSource();
    s->SetClip(AudioClip::FromSamples("left", 2, 22050, std::move(leftOnly)));
    s->Play();
    auto stereo = AudioDevice::Render(4410);
    std::vector<float> left, right;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
        right.push_back(stereo[i + 1]);
    }
    EXPECT_GT(Rms(left), 0.1f);
    EXPECT_LT(Peak(right), 1e-4f);
}

TEST_F(AudioDeviceTest, HeadlessDeviceAdvancesWithTheClock) {
    // The fixture's loopback has to go first, or the one-shot would play on it and no clocked
    // device would be opened.
    AudioDevice::Close();
    AudioSource* s = NewSource();
    s->PlayOneShot("blip");  // opens the game's device on first use
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Clocked);
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_EQ(AudioDevice::SampleRate(), 44100);
    // Nothing is mixed, so no OpenAL context is made (each one holds megabytes of voices).
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_TRUE(AudioDevice::Render(100).empty());  // nothing to listen to
    // The blip lasts 0.1 s, so it is still playing at 0.08 s and over at 0.08 + 0.04 = 0.12 s.
    StepSeconds(0.08);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->OneShotCount(), 1);
    StepSeconds(0.04);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);

    // Paused game time does not stop sounds: they run on real time.
    AudioSource* music = NewSource("tone440");
    music->Play();
    Time().SetTimeScale(0);
    StepSeconds(0.5);
    EXPECT_NEAR(music->time(), 0.5f, 0.01f);
}

TEST_F(AudioDeviceTest, ClosingStopsSoundsAndTheyComeBackOnTheNextDevice) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot("tone660");
    // Held so that the later comparison can show Play kept the same clip object across the change
    // of device.
    AudioClipPtr clip = s->clip();
    ASSERT_TRUE(AudioDevice::OpenLoopback(Rate));  // closes the first device
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);
    // The looping tone must not leak into the new device: nothing sounds there until Play is
    // called again.
    EXPECT_LT(Peak(AudioDevice::Render(4410)), 1e-4f);

    s->Play();  // the same clip, uploaded again for the new device
    EXPECT_EQ(s->clip(), clip);
    // Half a second of output. The first 500 frames are left out of the frequency measurement.
    auto heard = TestSupport::Mono(AudioDevice::Render(Rate / 2));
    EXPECT_NEAR(TestSupport::ZeroCrossingHz(heard, Rate, 500), 440, 5);
}

TEST_F(AudioDeviceTest, AnEngineResetLeavesTheHeadlessDeviceAsIfNewlyOpened) {
    AudioDevice::Close();
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot("blip");
    ASSERT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Clocked);
    StepSeconds(0.05);
    // The reset closes the device but leaves the source usable, which the rest of the test depends
    // on.
    TestHooks::ResetAll();
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Closed);
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_EQ(AudioDevice::SampleRate(), 0);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);

    // The next sound opens it again: one-shots run their whole length from the start.
    s->PlayOneShot("blip");
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Clocked);
    EXPECT_EQ(AudioDevice::SampleRate(), Rate);
    // The same two steps as for a fresh device. If the 0.05 s played before the reset still
    // counted, the blip would be over here, at 0.13 s.
    StepSeconds(0.08);
    EXPECT_EQ(s->OneShotCount(), 1);
    StepSeconds(0.04);
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);
    s->Play();  // its clip, uploaded again
    StepSeconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.01f);

    // Reset twice over, then a loopback device in its place still hears the clip.
    TestHooks::ResetAll();
    // The second reset finds the device already closed and must leave it just as ready to be
    // opened.
    TestHooks::ResetAll();
    ASSERT_TRUE(AudioDevice::OpenLoopback(Rate));
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Loopback);
    s->Play();
    auto heard = TestSupport::Mono(AudioDevice::Render(Rate / 2));
    EXPECT_NEAR(TestSupport::ZeroCrossingHz(heard, Rate, 500), 440, 5);
}

TEST_F(AudioDeviceTest, WithoutAudioEverythingCarriesOnSilently) {
    std::vector<std::string> lines;
    Console::SetSink([&](ConsoleLevel, const std::string& line) { lines.push_back(line); });
    // Once disabled, both ways of opening a device report failure instead of bringing sound back.
    AudioDevice::Disable();
    EXPECT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Unavailable);
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::OpenLoopback(Rate));
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot("tone660");
    s->SetVolume(0.5f);
    s->SetPitch(2);
    // The position is kept by the source itself, so time() still gives 0.5 at the end although no
    // device ever played the clip.
    s->SetTime(0.5f);
    s->Pause();
    s->UnPause();
    MasterMixer().SetFloat("masterPitch", 0.2f);
    StepFrames(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    EXPECT_TRUE(AudioDevice::Render(100).empty());
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);
}

TEST_F(AudioDeviceTest, SourcesAreCappedAcrossTheGameAndReportedOnce) {
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for other levels.
    Console::SetSink([&](ConsoleLevel level, const std::string&) { warnings += level == ConsoleLevel::Warning; });
    std::vector<AudioSource*> sources;
    // The test needs ten times MaxOneShots to be more than MaxSources, so that the device's cap is
    // reached before the sources' own caps.
    for (int i = 0; i < 10; ++i) sources.push_back(NewSource());
    for (AudioSource* s : sources)
        for (size_t k = 0; k < AudioSource::MaxOneShots; ++k) s->PlayOneShot("tone440");
    EXPECT_EQ(AudioDevice::SourcesInUse(), AudioDevice::MaxSources);
    EXPECT_EQ(warnings, 1);

    // Freed sources go back to the pool for anyone.
    sources[0]->Stop();
    // A count of 1 afterwards shows that the last source had got none in the loop, because the
    // earlier ones had used up the pool.
    sources[9]->PlayOneShot("tone440");
    EXPECT_EQ(sources[9]->OneShotCount(), 1);
    // Stop gave back the first source's MaxOneShots and one of them was taken again.
    EXPECT_EQ(AudioDevice::SourcesInUse(), AudioDevice::MaxSources - static_cast<int>(AudioSource::MaxOneShots) + 1);
}

}  // namespace
