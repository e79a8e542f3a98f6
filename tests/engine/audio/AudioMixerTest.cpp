/*
 * Checks the mixer's arithmetic and parameter rules without playing a sound. Volumes are set by
 * name in decibels, turned into linear gains and multiplied, group by master, while the pitch
 * parameter is a plain factor. Most tests use a mixer of their own; the last one changes the
 * game's shared mixer to show that an engine reset restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AudioMixerTest : public TestSupport::EngineTest {};

TEST_F(AudioMixerTest, DecibelsToGain) {
    struct Case {
        float db, gain;
    };
    // Gain is 10^(dB/20): -20 gives 0.1. The curve still holds at -79.9, but from -80 down, and
    // for NaN, the gain is 0.
    const Case cases[] = {{0, 1},       {-6.0206f, 0.5f}, {-20, 0.1f},
                          {-40, 0.01f}, {6.0206f, 2},     {-79.9f, 1.0116e-4f},
                          {-80, 0},     {-200, 0},        {std::numeric_limits<float>::quiet_NaN(), 0}};
    // The tolerance is relative to the gain, so the cases that expect 0 must match exactly.
    for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.gain * 1e-3f) << c.db;
}

TEST_F(AudioMixerTest, GroupGainCombinesGroupAndMaster) {
    AudioMixer mixer;
    EXPECT_FLOAT_EQ(mixer.GroupGain(AudioGroup::FX), 1);
    mixer.SetFloat("FXVolume", -20);
    mixer.SetFloat("MasterVolume", -6.0206f);
    // -20 dB is 0.1 and -6.0206 dB is 0.5, which multiply to 0.05.
    EXPECT_NEAR(mixer.GroupGain(AudioGroup::FX), 0.05f, 1e-4f);
    EXPECT_NEAR(mixer.GroupGain(AudioGroup::BGM), 0.5f, 1e-4f);
    mixer.SetFloat("BGMVolume", -80);
    EXPECT_EQ(mixer.GroupGain(AudioGroup::BGM), 0);
    mixer.SetFloat("MasterVolume", -80);
    EXPECT_EQ(mixer.GroupGain(AudioGroup::FX), 0);
}

TEST_F(AudioMixerTest, ExposedParametersOnly) {
    AudioMixer mixer;
    EXPECT_FLOAT_EQ(mixer.PitchMultiplier(), 1);
    EXPECT_TRUE(mixer.SetFloat("masterPitch", 0.2f));
    EXPECT_FLOAT_EQ(mixer.PitchMultiplier(), 0.2f);
    // A marker value: a failed GetFloat must leave the output argument untouched.
    float v = 7;
    EXPECT_FALSE(mixer.SetFloat("Pitch", 3));
    EXPECT_FALSE(mixer.GetFloat("Pitch", v));
    EXPECT_FLOAT_EQ(v, 7);
    mixer.Reset();
    EXPECT_FLOAT_EQ(mixer.Get("masterPitch"), 1);
    EXPECT_FLOAT_EQ(mixer.Get("MasterVolume"), 0);
}

TEST_F(AudioMixerTest, ChangedIsRaisedOnlyForARealChange) {
    AudioMixer mixer;
    int changes = 0;
    Connection c = mixer.OnChanged.Subscribe([&] { ++changes; });
    mixer.SetFloat("FXVolume", -10);
    mixer.SetFloat("FXVolume", -10);
    mixer.SetFloat("NoSuchParameter", 1);
    // Of the three calls, the repeated value and the unknown name raise nothing.
    EXPECT_EQ(changes, 1);
    mixer.Reset();
    EXPECT_EQ(changes, 2);
}

TEST_F(AudioMixerTest, GroupNames) {
    EXPECT_EQ(ParseAudioGroup("FX"), AudioGroup::FX);
    EXPECT_EQ(ParseAudioGroup("BGM"), AudioGroup::BGM);
    EXPECT_EQ(ParseAudioGroup("fx"), std::nullopt);
    EXPECT_EQ(ParseAudioGroup(""), std::nullopt);
    EXPECT_STREQ(AudioGroupName(AudioGroup::BGM), "BGM");
    EXPECT_STREQ(AudioGroupName(AudioGroup::FX), "FX");
}

TEST_F(AudioMixerTest, TheGameMixerIsResetBetweenTests) {
    MasterMixer().SetFloat("MasterVolume", -80);
    TestSupport::ResetEngine(dir.Path());
    EXPECT_FLOAT_EQ(MasterMixer().Get("MasterVolume"), 0);
}

}  // namespace
