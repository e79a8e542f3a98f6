#include "engine/audio/SilentVoice.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"

// The headless device mixes nothing and works out where its sources are instead. These hold that
// reckoning to OpenAL's own mixer: the same calls on a real loopback source and on a SilentVoice,
// the same frames mixed, and the same state and position read back after every mix, to the bit.
using namespace Engine;
using AudioInternal::SilentVoice;

namespace {

int AlState(SilentVoice::State s) {
    switch (s) {
    case SilentVoice::State::Initial: return AL_INITIAL;
    case SilentVoice::State::Playing: return AL_PLAYING;
    case SilentVoice::State::Paused: return AL_PAUSED;
    case SilentVoice::State::Stopped: return AL_STOPPED;
    }
    return 0;
}

struct ReckoningCase {
    const char* name;
    int channels;
    int frequency;
    int frames;  // clip length
    unsigned seed;
};

class AudioSourceHeadlessReckoningTest : public TestSupport::AudioTest,
                                         public ::testing::WithParamInterface<ReckoningCase> {};

TEST_P(AudioSourceHeadlessReckoningTest, MatchesTheMixerCallForCall) {
    const ReckoningCase& c = GetParam();
    std::vector<int16_t> pcm(static_cast<size_t>(c.frames * c.channels));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    unsigned buffer = AudioInternal::CreateBuffer(c.channels, c.frequency, pcm.data(), pcm.size());
    unsigned id = AudioInternal::AcquireSource();
    ASSERT_NE(buffer, 0u);
    ASSERT_NE(id, 0u);
    SilentVoice model;

    AudioInternal::SetBuffer(id, buffer);
    model.SetClip(c.frames, c.frequency);
    const float pitches[] = {1, 0.5f, 2, 1.2f * 0.2f, 0.2f, 0.93f, 1.07f, 0.01f, 3.3f, 0.75f * 0.2f, 255};
    const float length = static_cast<float>(c.frames) / static_cast<float>(c.frequency);
    std::mt19937 rng(c.seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int stops = 0, loops = 0;
    for (int step = 0; step < 600; ++step) {
        int op = pick(20);
        if (op == 0 || op == 1) {
            AudioInternal::Play(id);
            model.Play();
        } else if (op == 2) {
            AudioInternal::Pause(id);
            model.Pause();
        } else if (op == 3) {
            AudioInternal::Stop(id);
            model.Stop();
        } else if (op == 4) {
            float p = pitches[pick(std::size(pitches))];
            AudioInternal::SetPitch(id, p);
            model.SetPitch(p);
        } else if (op == 5) {
            bool loop = pick(2) == 0;
            loops += loop;
            AudioInternal::SetLooping(id, loop);
            model.SetLooping(loop);
        } else if (op == 6) {
            // Anywhere in the clip, exactly its end, or past it (which OpenAL refuses).
            float t = pick(8) == 0 ? length : length * 1.1f * static_cast<float>(pick(1000)) / 1000.0f;
            alGetError();
            AudioInternal::SetOffset(id, t);
            alGetError();
            model.SetOffset(t);
        }
        // Frame-sized mixes mostly, some single frames, some longer than the device's own chunks.
        int frames = pick(10) == 0 ? 1 + pick(4) : pick(10) == 0 ? 4000 + pick(5000) : 700 + pick(800);
        AudioDevice::Render(frames);
        model.Advance(frames, Rate);

        int state = AudioInternal::PlayState(id);
        ASSERT_EQ(state, AlState(model.state())) << "step " << step;
        ALfloat offset = 0;
        alGetSourcef(id, AL_SEC_OFFSET, &offset);
        ASSERT_EQ(offset, model.Offset()) << "step " << step;
        stops += state == AL_STOPPED;
    }
    EXPECT_GT(stops, 10);  // the walk did reach the ends of the clip
    EXPECT_GT(loops, 5);
    AudioInternal::ReleaseSource(id);
    AudioInternal::DeleteBuffer(buffer);
}

INSTANTIATE_TEST_SUITE_P(Clips, AudioSourceHeadlessReckoningTest,
                         ::testing::Values(ReckoningCase{"MonoBlip22k", 1, 22050, 2205, 1},
                                           ReckoningCase{"StereoShort44k", 2, 44100, 15000, 2},
                                           ReckoningCase{"Mono48k", 1, 48000, 30011, 3},
                                           ReckoningCase{"StereoOdd11k", 2, 11025, 777, 4},
                                           ReckoningCase{"MonoTiny", 1, 44100, 37, 5},
                                           ReckoningCase{"Stereo32k", 2, 32000, 64000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's side: sources on the headless device report, frame by frame, what the same sources
// on a mixing device report when that device mixes the frames the clock owes.
struct Observed {
    bool playing[3];
    int oneShots[3];
    float time[3];
    int sourcesInUse;
    bool operator==(const Observed&) const = default;
};

class AudioSourceHeadlessTest : public TestSupport::AudioTest {
protected:
    /// Plays a scripted scene; `mix` advances the device by what a frame of `dt` owes.
    std::vector<Observed> Run(bool headless) {
        if (headless) AudioDevice::Close();
        AudioSource* music = NewSource("tone440");
        AudioSource* fx = NewSource();
        AudioSource* water = NewSource("blip");
        std::vector<Observed> seen;
        double owed = 0;
        const float dts[] = {1.0f / 60, 1.0f / 120, 1.0f / 30, 0.0123f, 0.25f};
        for (int frame = 0; frame < 900; ++frame) {
            if (frame == 0) {
                music->SetLoop(true);
                music->Play();
            }
            if (frame % 7 == 0) fx->PlayOneShot("blip", 0.5f);
            if (frame % 11 == 0) fx->PlayOneShot(frame % 22 ? "tone660" : "blip");
            if (!water->isPlaying()) water->Play();  // as the water plays its next sound
            if (frame % 97 == 0) fx->SetPitch(0.5f + static_cast<float>(frame % 5) * 0.37f);
            if (frame % 131 == 0) MasterMixer().SetFloat("masterPitch", frame % 262 ? 0.2f : 1.0f);
            if (frame % 53 == 0) water->SetPitch(frame % 106 ? 1.2f : 0.8f);
            if (frame == 200) music->Pause();
            if (frame == 260) music->UnPause();
            if (frame == 300) music->SetTime(1.9f);
            if (frame == 400) music->SetLoop(false);
            if (frame == 500) {
                music->SetTime(0.7f);
                music->Play();
            }
            if (frame == 600) fx->Stop();
            if (frame == 650) music->SetTime(2.0f);  // the very end
            if (frame == 700) {
                music->SetLoop(true);
                music->Play();
            }
            float dt = dts[(frame / 40) % std::size(dts)];
            if (!headless) {
                owed += static_cast<double>(std::min(dt, Time().MaxDeltaTime())) * Rate;
                auto frames = static_cast<int>(std::floor(owed));
                owed -= frames;
                AudioDevice::Render(frames);
            }
            StepFrames(1, dt);
            Observed o{};
            AudioSource* all[] = {music, fx, water};
            for (int i = 0; i < 3; ++i) {
                o.playing[i] = all[i]->isPlaying();
                o.oneShots[i] = all[i]->OneShotCount();
                o.time[i] = all[i]->time();
            }
            o.sourcesInUse = AudioDevice::SourcesInUse();
            seen.push_back(o);
        }
        return seen;
    }
};

TEST_F(AudioSourceHeadlessTest, SoundsEndInTheSameFramesAsOnAMixingDevice) {
    std::vector<Observed> mixed = Run(false);
    ASSERT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Loopback);
    // A fresh scene and the headless device.
    scene = &NewScene("Headless");
    MasterMixer().SetFloat("masterPitch", 1);
    std::vector<Observed> reckoned = Run(true);
    ASSERT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Clocked);
    ASSERT_EQ(mixed.size(), reckoned.size());
    int ends = 0;
    for (size_t f = 0; f < mixed.size(); ++f) {
        ASSERT_EQ(mixed[f], reckoned[f]) << "frame " << f;
        if (f > 0) ends += mixed[f - 1].oneShots[1] > mixed[f].oneShots[1];
    }
    EXPECT_GT(ends, 50);  // one-shots did end along the way
}

TEST_F(AudioSourceHeadlessTest, NothingIsMixedWhereNothingIsHeard) {
    AudioDevice::Close();
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    ASSERT_EQ(AudioDevice::CurrentOutput(), AudioDevice::Output::Clocked);
    EXPECT_TRUE(AudioDevice::Render(4410).empty());
    StepSeconds(2.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.01f);  // wrapped once
    s->SetPitch(2);
    s->SetLoop(false);
    StepSeconds(0.8);  // 1.6 s more of the clip: past its 2 s end
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
}

}  // namespace
