/*
 * Plays generated tones through sources on a loopback device and judges them by what is heard.
 * Tests set up a source, call Listen to render a stretch of sound and move playback on by that
 * much, then measure level, frequency or silence. Sources share the device's pool and the game's
 * master mixer, so some tests also count the device sources in use or change mixer parameters
 * while a sound plays. Finished one-shots are given back on a frame step, which Listen does not
 * perform.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Console.h"

using namespace Engine;
using TestSupport::AudioTest;
using TestSupport::Peak;
using TestSupport::Rms;
using TestSupport::ToneLevel;
using TestSupport::ZeroCrossingHz;

namespace {

// Peak level under which a rendered stretch counts as silent. It is about three steps of a 16-bit
// sample, each step being 1/32768.
constexpr float Silence = 1e-4f;

class AudioSourceTest : public AudioTest {};

TEST_F(AudioSourceTest, PlayIsHeardAndStopSilences) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    auto heard = Listen(0.2f);
    EXPECT_GT(Rms(heard), 0.1f);
    // The 500 frames at the start are left out so that the onset does not disturb the measurement.
    EXPECT_NEAR(ZeroCrossingHz(heard, Rate, 500), 440, 5);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(Peak(Listen(0.2f)), Silence);
}

TEST_F(AudioSourceTest, ClipEndsByItselfUnlessLooping) {
    AudioSource* once = NewSource("blip");
    once->Play();
    // Longer than the 0.1 s blip, so it has run out by the time of the check.
    Listen(0.15f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_LT(Peak(Listen(0.1f)), Silence);

    AudioSource* looped = NewSource("blip");
    looped->SetLoop(true);
    looped->Play();
    // Three and a half lengths of the blip: without the loop it would have ended long before.
    Listen(0.35f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_GT(Rms(Listen(0.1f)), 0.1f);
}

// Effective gain = volume x group volume x master volume, in linear terms.
struct GainCase {
    // Used as the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    AudioGroup group;
    float volume;
    // Mixer settings in decibels; 0 leaves the level alone and -80 mutes.
    float fxDb, bgmDb, masterDb;
    float expectedRatio;  // of the level at full volume
};

class AudioSourceGainTest : public AudioTest, public ::testing::WithParamInterface<GainCase> {};

// Measures the same looping tone before and after the change and compares the two, so the result
// does not depend on the amplitude of the tone file.
TEST_P(AudioSourceGainTest, LevelFollowsVolumeGroupAndMaster) {
    const GainCase& c = GetParam();
    AudioSource* s = NewSource("tone440", c.group);
    s->SetLoop(true);
    s->Play();
    float full = Rms(Listen(0.2f));
    ASSERT_GT(full, 0.1f);

    // Set while playing: the change is heard in the very next samples.
    s->SetVolume(c.volume);
    MasterMixer().SetFloat("FXVolume", c.fxDb);
    MasterMixer().SetFloat("BGMVolume", c.bgmDb);
    MasterMixer().SetFloat("MasterVolume", c.masterDb);
    Settle();
    auto after = Listen(0.2f);
    // A muted case is held to the strict silence limit, since the ratio check below would let a
    // faint sound through.
    if (c.expectedRatio == 0) {
        EXPECT_LT(Peak(after), Silence);
    } else {
        // The margin is 2% of the ratio plus a fixed 0.002, so an expected 0.125 may be off by
        // 0.0045.
        EXPECT_NEAR(Rms(after) / full, c.expectedRatio, 0.02f * c.expectedRatio + 0.002f);
    }
}

// AllTogether multiplies three halves: 0.5 x 0.5 x 0.5 = 0.125. The cases that mute the other
// group expect a ratio of 1, which shows that the groups are independent.
INSTANTIATE_TEST_SUITE_P(Mixer, AudioSourceGainTest,
                         ::testing::Values(GainCase{"Full", AudioGroup::FX, 1, 0, 0, 0, 1},
                                           GainCase{"HalfVolume", AudioGroup::FX, 0.5f, 0, 0, 0, 0.5f},
                                           GainCase{"FxMinus6dB", AudioGroup::FX, 1, -6.0206f, 0, 0, 0.5f},
                                           GainCase{"MasterMinus20dB", AudioGroup::BGM, 1, 0, 0, -20, 0.1f},
                                           GainCase{"AllTogether", AudioGroup::BGM, 0.5f, 0, -6.0206f, -6.0206f,
                                                    0.125f},
                                           GainCase{"FxSilentSilencesFx", AudioGroup::FX, 1, -80, 0, 0, 0},
                                           GainCase{"FxSilentLeavesBgm", AudioGroup::BGM, 1, -80, 0, 0, 1},
                                           GainCase{"BgmSilentSilencesBgm", AudioGroup::BGM, 1, 0, -80, 0, 0},
                                           GainCase{"BgmSilentLeavesFx", AudioGroup::FX, 1, 0, -80, 0, 1},
                                           GainCase{"MasterSilentSilencesFx", AudioGroup::FX, 1, 0, 0, -80, 0},
                                           GainCase{"MasterSilentSilencesBgm", AudioGroup::BGM, 1, 0, 0, -80, 0},
                                           GainCase{"ZeroVolume", AudioGroup::FX, 0, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, MasterVolumeBackToFullIsHeardAgain) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    // Muted before Play, so the source has to start and keep running unheard for the tone to be
    // there when the volume returns.
    MasterMixer().SetFloat("MasterVolume", -80);
    s->Play();
    EXPECT_LT(Peak(Listen(0.2f)), Silence);
    MasterMixer().SetFloat("MasterVolume", 0);
    Settle();
    EXPECT_GT(Rms(Listen(0.2f)), 0.1f);
}

// Effective pitch = pitch x "masterPitch"; a 440 Hz tone is measured by zero crossings.
struct PitchCase {
    const char* name;
    float pitch;
    float masterPitch;
    float expectedHz;
};

class AudioSourcePitchTest : public AudioTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioSourcePitchTest, FrequencyScalesWithPitchAndMasterPitch) {
    const PitchCase& c = GetParam();
    AudioSource* s = NewSource("tone440");
    // The 2 s file holds 880 whole cycles of 440 Hz, so the loop joins without a jump that would
    // upset the zero crossings.
    s->SetLoop(true);
    s->Play();
    Listen(0.05f);
    // Both factors change while the tone is playing, so this also covers updates to a running
    // source.
    s->SetPitch(c.pitch);
    MasterMixer().SetFloat("masterPitch", c.masterPitch);
    EXPECT_NEAR(ZeroCrossingHz(Listen(1.0f), Rate, 1000), c.expectedHz, c.expectedHz * 0.02f);
}

// Each expected value is 440 x pitch x masterPitch, as in 440 x 1.2 x 0.2 = 105.6.
INSTANTIATE_TEST_SUITE_P(Mixer, AudioSourcePitchTest,
                         ::testing::Values(PitchCase{"Normal", 1, 1, 440}, PitchCase{"SlowMotion", 1, 0.2f, 88},
                                           PitchCase{"HalfPitch", 0.5f, 1, 220},
                                           PitchCase{"BothHalved", 0.5f, 0.5f, 110}, PitchCase{"Double", 2, 1, 880},
                                           PitchCase{"RandomPitchInSlowMotion", 1.2f, 0.2f, 105.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, ZeroOrNegativePitchStillPlaysSlowly) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    // The effective pitch is now 0, and below it is 0 again with a negative factor. Neither may
    // end the sound, and normal pitch must bring back 440 Hz.
    MasterMixer().SetFloat("masterPitch", 0);
    Listen(0.5f);
    EXPECT_TRUE(s->isPlaying());
    s->SetPitch(-1);
    Listen(0.1f);
    EXPECT_TRUE(s->isPlaying());
    MasterMixer().SetFloat("masterPitch", 1);
    s->SetPitch(1);
    EXPECT_NEAR(ZeroCrossingHz(Listen(0.5f), Rate, 500), 440, 9);
}

TEST_F(AudioSourceTest, OneShotOverlapsThePlayingClip) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    Listen(0.05f);
    s->PlayOneShot("tone660");
    EXPECT_EQ(s->OneShotCount(), 1);
    auto both = Listen(0.5f);
    // 550 Hz lies halfway between the two tones and serves as a control: a low level there shows
    // that the other two readings are real tones and not broadband noise.
    float at440 = ToneLevel(both, Rate, 440), at660 = ToneLevel(both, Rate, 660), between = ToneLevel(both, Rate, 550);
    EXPECT_GT(at440, 0.1f);
    EXPECT_GT(at660, 0.1f);
    EXPECT_LT(between, 0.1f * at440);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndScaleByVolume) {
    AudioSource* s = NewSource();
    s->PlayOneShot("tone440");
    // Level of a single copy at full volume, the reference for the ratios below.
    float one = Rms(Listen(0.2f));
    // Stop ends one-shots as well as the clip, so the next measurement starts from silence.
    s->Stop();
    Listen(0.05f);

    // Started together, two copies add up in phase: twice the level.
    s->PlayOneShot("tone440");
    s->PlayOneShot("tone440");
    EXPECT_EQ(s->OneShotCount(), 2);
    // The ratio of 2 needs both copies to start on the same sample. Unrelated signals of equal
    // level would give only about 1.41.
    EXPECT_NEAR(Rms(Listen(0.2f)) / one, 2.0f, 0.05f);
    s->Stop();

    s->SetVolume(0.5f);
    // The source's volume and the one-shot's own scale multiply: 0.5 x 0.5 = 0.25. With the volume
    // back at 1, the one-shot's 0.5 remains.
    s->PlayOneShot("tone440", 0.5f);
    EXPECT_NEAR(Rms(Listen(0.2f)) / one, 0.25f, 0.01f);
    // The source's volume reaches one-shots already playing.
    s->SetVolume(1);
    Settle();
    EXPECT_NEAR(Rms(Listen(0.2f)) / one, 0.5f, 0.02f);
}

TEST_F(AudioSourceTest, FinishedOneShotsAreFreedByTheFrame) {
    AudioSource* s = NewSource();
    // Compared against a starting count, so the test does not assume that the pool is empty.
    int before = AudioDevice::SourcesInUse();
    s->PlayOneShot("blip");
    s->PlayOneShot("blip");
    EXPECT_EQ(AudioDevice::SourcesInUse(), before + 2);
    EXPECT_TRUE(s->isPlaying());
    Listen(0.15f);
    EXPECT_FALSE(s->isPlaying());
    // The sounds are already over, but it takes a frame for their device sources to be handed
    // back.
    StepFrames(1);
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_EQ(AudioDevice::SourcesInUse(), before);
}

TEST_F(AudioSourceTest, OneShotsPerSourceAreCapped) {
    AudioSource* s = NewSource();
    // The four requests beyond the cap are dropped and take no device source.
    for (size_t i = 0; i < AudioSource::MaxOneShots + 4; ++i) s->PlayOneShot("tone440");
    EXPECT_EQ(s->OneShotCount(), static_cast<int>(AudioSource::MaxOneShots));
    EXPECT_EQ(AudioDevice::SourcesInUse(), static_cast<int>(AudioSource::MaxOneShots));
}

TEST_F(AudioSourceTest, OneShotsFollowThePitchOfTheirSource) {
    AudioSource* s = NewSource();
    s->SetPitch(0.5f);
    s->PlayOneShot("tone440");
    // 440 x 0.5 = 220 Hz. The master pitch set next also reaches the running one-shot: 440 x 0.5 x
    // 0.2 = 44 Hz.
    EXPECT_NEAR(ZeroCrossingHz(Listen(0.5f), Rate, 500), 220, 4.4f);
    MasterMixer().SetFloat("masterPitch", 0.2f);
    EXPECT_NEAR(ZeroCrossingHz(Listen(1.0f), Rate, 500), 44, 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumes) {
    AudioSource* s = NewSource("tone440");
    s->Play();
    Listen(0.5f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    float held = s->time();
    EXPECT_NEAR(held, 0.5f, 0.01f);
    EXPECT_LT(Peak(Listen(0.3f)), Silence);
    // The 0.3 s rendered while paused must not move the position at all, hence the near-exact
    // comparison.
    EXPECT_FLOAT_EQ(s->time(), held);

    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(Rms(Listen(0.25f)), 0.1f);
    // 0.5 s before the pause plus 0.25 s after it; the paused stretch does not count.
    EXPECT_NEAR(s->time(), 0.75f, 0.01f);
}

TEST_F(AudioSourceTest, TimeFollowsPlaybackAndSeeks) {
    AudioSource* s = NewSource("tone440");
    EXPECT_FLOAT_EQ(s->time(), 0);
    s->Play();
    Listen(0.5f);
    EXPECT_NEAR(s->time(), 0.5f, 0.01f);
    s->SetPitch(0.5f);
    Listen(0.5f);
    // time() is a position in the clip, not elapsed time: 0.5 s of output at half pitch adds 0.25
    // s to the earlier 0.5.
    EXPECT_NEAR(s->time(), 0.75f, 0.01f);
    s->SetTime(1.5f);
    EXPECT_NEAR(s->time(), 1.5f, 0.01f);
    s->SetPitch(1);
    Listen(0.6f);  // past the 2 s end
    EXPECT_FALSE(s->isPlaying());

    // Set while stopped, the time is where the next Play starts; Play after that starts at 0.
    s->SetTime(1.8f);
    s->Play();
    Listen(0.1f);
    EXPECT_NEAR(s->time(), 1.9f, 0.01f);
    s->Play();
    EXPECT_NEAR(s->time(), 0, 0.01f);
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClip) {
    AudioSource* s = NewSource("tone440");
    s->Play();
    Listen(1.0f);
    s->Play();
    Listen(0.25f);
    // A source that carried on instead of restarting would be at 1.25 here.
    EXPECT_NEAR(s->time(), 0.25f, 0.01f);
}

TEST_F(AudioSourceTest, SwappingTheClipOfAPlayingSource) {
    AudioSource* s = NewSource("tone440");
    s->SetLoop(true);
    s->Play();
    Listen(0.1f);
    // Kept so that the first clip can be given back by pointer further down.
    AudioClipPtr first = s->clip();
    s->SetClip("tone660");
    EXPECT_FALSE(s->isPlaying());  // a new clip waits for Play
    EXPECT_LT(Peak(Listen(0.1f)), Silence);
    s->Play();
    EXPECT_NEAR(ZeroCrossingHz(Listen(0.3f), Rate, 500), 660, 7);
    EXPECT_EQ(s->clipName(), "tone660");

    // Giving the clip it already has changes nothing.
    s->SetClip(s->clip());
    EXPECT_TRUE(s->isPlaying());
    s->SetClip(first);
    s->Play();
    EXPECT_NEAR(ZeroCrossingHz(Listen(0.3f), Rate, 500), 440, 5);
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingAndIsReportedOnce) {
    std::vector<std::string> warnings;
    Console::SetSink([&](ConsoleLevel level, const std::string& line) {
        // Anything above plain logging is collected, so an error would also break the count of
        // one.
        if (level != ConsoleLevel::Log) warnings.push_back(line);
    });
    // The missing name is asked for by Play twice and by a one-shot, yet it is reported once. The
    // null clip and the calls on a source without a clip add no report.
    AudioSource* s = NewSource("noSuchSound");
    s->Play();
    s->Play();
    s->PlayOneShot("noSuchSound");
    s->PlayOneShot(AudioClipPtr{});
    s->SetTime(1);
    s->Pause();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_LT(Peak(Listen(0.1f)), Silence);
    // ASSERT and not EXPECT, because the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("noSuchSound"), std::string::npos);
}

TEST_F(AudioSourceTest, DisablingStopsAndFreesTheSourceAndEnablingPlaysOnAwake) {
    AudioSource* s = NewSource("tone440");
    s->playOnAwake = true;
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot("tone660");
    // One device source for the clip and one for the one-shot.
    EXPECT_EQ(AudioDevice::SourcesInUse(), 2);
    // Turning the object off frees both at once, with no frame step in between.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);
    EXPECT_LT(Peak(Listen(0.1f)), Silence);

    // The source starts again without a call to Play because playOnAwake is set.
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(ZeroCrossingHz(Listen(0.3f), Rate, 500), 440, 5);
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsSources) {
    AudioSource* s = NewSource("tone440");
    s->Play();
    s->PlayOneShot("tone660");
    // The remaining checks go through the device and no longer touch s, whose object is being
    // destroyed.
    Scenes().Destroy(&s->gameObject());
    StepFrames(1);
    EXPECT_EQ(AudioDevice::SourcesInUse(), 0);
    EXPECT_LT(Peak(Listen(0.1f)), Silence);
}

TEST_F(AudioSourceTest, FieldsFromATemplateFile) {
    TestSupport::WriteFile(dir.File("templates/Music.json"), R"({ "name": "Music", "components": [
        { "type": "AudioSource", "clip": "tone440", "volume": 0.5, "pitch": 0.5, "loop": true,
          "playOnAwake": true, "output": "BGM" } ] })");
    // The path is relative to the test directory, which the fixture has added as an asset root.
    GameObject* go = SceneLoader::InstantiateTemplate("templates/Music.json", *scene, nullptr);
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clipName(), "tone440");
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->output(), AudioGroup::BGM);
    EXPECT_TRUE(s->isPlaying());  // played on awake, with the file's clip
    auto heard = Listen(0.5f);
    // The template's pitch of 0.5 halves 440 Hz to 220; the margin is 2%.
    EXPECT_NEAR(ZeroCrossingHz(heard, Rate, 500), 220, 4.4f);
    MasterMixer().SetFloat("FXVolume", -80);
    Settle();
    // Muting FX leaves the sound audible, so the output field really moved the source to BGM. The
    // limit is 0.05 here, not 0.1, because the template halves the volume.
    EXPECT_GT(Rms(Listen(0.1f)), 0.05f);
    MasterMixer().SetFloat("BGMVolume", -80);
    Settle();
    EXPECT_LT(Peak(Listen(0.1f)), Silence);

    Json written = ToJson(*s);
    EXPECT_EQ(written["clip"], "tone440");
    EXPECT_EQ(written["output"], "BGM");
    EXPECT_EQ(written["loop"], true);
}

TEST_F(AudioSourceTest, UnknownOutputGroupIsReportedAndKeepsFx) {
    std::vector<std::string> errors;
    Console::SetSink([&](ConsoleLevel level, const std::string& line) {
        if (level == ConsoleLevel::Error) errors.push_back(line);
    });
    AudioSource* s = NewSource();
    // An unknown group name is an error in the console but does not abort the read, and the source
    // stays in FX.
    FromJsonInPlace(Json::parse(R"({"output": "Voices"})"), *s);
    EXPECT_EQ(s->output(), AudioGroup::FX);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Voices"), std::string::npos);
}

}  // namespace
