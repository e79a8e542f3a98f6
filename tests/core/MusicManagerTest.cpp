/*
 * Drives a MusicManager with two looping BGM sources through stepped time and checks which source
 * plays, which clip it holds and how loud it is. The fixture wires the sources and a 2 s
 * transition, then a test asks for tracks and steps the clock part way into a fade or slightly
 * past its end. The sources take turns: a new track goes to the one that is not playing while the
 * other fades out and stops.
 */
#include <gtest/gtest.h>

#include "core/MusicManager.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

using namespace Engine;
using Vintrel::AudioDetail;
using Vintrel::MusicManager;

namespace {

class MusicManagerTest : public TestSupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        music = scene->CreateObject("Music")->AddComponent<MusicManager>();
        a = NewSource("", AudioGroup::BGM);
        b = NewSource("", AudioGroup::BGM);
        a->SetLoop(true);
        b->SetLoop(true);
        music->src1 = a;
        music->src2 = b;
        // With a 2 s transition, a step of 1.0 s lands in mid-fade and 2.1 s in all lands just
        // past the end.
        music->transitionTime = 2;
        // PlayLevelMusic plays this entry, so asking for "tone660" afterwards counts as asking for
        // the current track.
        music->audioData.levelMusic = {"tone660", 0.6f, false, 1};
    }
    MusicManager* music = nullptr;
    AudioSource* a = nullptr;
    AudioSource* b = nullptr;
};

TEST_F(MusicManagerTest, TheFirstTrackFadesInOnTheFirstSource) {
    music->ChangeMusic({"tone440", 0.8f, false, 1});
    EXPECT_EQ(a->clipName(), "tone440");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->volume(), 0);
    StepSeconds(1.0);
    EXPECT_GT(a->volume(), 0.1f);
    EXPECT_LT(a->volume(), 0.8f);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(a->volume(), 0.8f);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(music->currentTrack.clip, "tone440");
}

TEST_F(MusicManagerTest, ACrossFadeReachesTheNewVolumeAndStopsTheOldSource) {
    music->ChangeMusic({"tone440", 0.8f, false, 1});
    StepSeconds(2.1);
    music->ChangeMusic({"tone660", 0.5f, false, 1});
    EXPECT_EQ(b->clipName(), "tone660");
    EXPECT_TRUE(b->isPlaying());
    StepSeconds(1.0);
    EXPECT_TRUE(a->isPlaying()) << "the old track is still fading out";
    EXPECT_GT(a->volume(), 0.0f);
    EXPECT_LT(a->volume(), 0.8f);
    EXPECT_GT(b->volume(), 0.0f);
    EXPECT_LT(b->volume(), 0.5f);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(b->volume(), 0.5f);
    EXPECT_FLOAT_EQ(a->volume(), 0.0f);
    EXPECT_FALSE(a->isPlaying());
    // And back: the playing source is now the second one, so the first takes the new track.
    music->ChangeMusic({"tone440", 0.7f, false, 1});
    EXPECT_EQ(a->clipName(), "tone440");
    StepSeconds(2.1);
    EXPECT_FLOAT_EQ(a->volume(), 0.7f);
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(MusicManagerTest, TheFadeRunsOnTheGameClock) {
    Time().SetTimeScale(0);
    music->ChangeMusic({"tone440", 0.8f, false, 1});
    StepSeconds(3);
    EXPECT_FLOAT_EQ(a->volume(), 0) << "paused: no progress";
    Time().SetTimeScale(0.5f);
    StepSeconds(2.0);
    EXPECT_LT(a->volume(), 0.8f) << "half speed: one second of game time so far";
    // Two seconds at half speed gave 1 s of game time; 2.1 s more adds 1.05 s, and 2.05 s is past
    // the 2 s fade.
    StepSeconds(2.1);
    EXPECT_FLOAT_EQ(a->volume(), 0.8f);
}

TEST_F(MusicManagerTest, AskingForTheCurrentTrackChangesNothingEvenWithAnotherVolume) {
    music->PlayLevelMusic();
    StepSeconds(2.1);
    Listen(0.5f);  // half a second into the track
    // Same clip, other volume: the clip name alone decides that this is the current track, so 0.1
    // is dropped and 0.6 stays.
    music->ChangeMusic({"tone660", 0.1f, false, 1});
    music->PlayLevelMusic();
    StepFrames(5);
    EXPECT_FLOAT_EQ(a->volume(), 0.6f);
    EXPECT_GT(a->time(), 0.45f) << "not restarted";
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FLOAT_EQ(music->currentTrack.volume, 0.6f);
}

TEST_F(MusicManagerTest, AChangeDuringAFadeTreatsThePlayingSourceAsOutgoing) {
    music->ChangeMusic({"tone440", 0.8f, false, 1});
    StepSeconds(2.1);
    music->ChangeMusic({"tone660", 0.5f, false, 1});  // a fades out, b fades in
    StepSeconds(0.5);
    music->ChangeMusic({"blip", 0.4f, false, 1});  // a is still playing, so b takes the new clip
    EXPECT_EQ(b->clipName(), "blip");
    // Counted from the second change, 2.2 s covers a whole transition.
    StepSeconds(2.2);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(music->currentTrack.clip, "blip");
}

}  // namespace
