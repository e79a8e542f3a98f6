/*
 * Plays short clips through an AudioManager with three effect sources and checks which source took
 * the effect, at what pitch, and which tone can be heard in the mix. Which source is picked
 * depends on which ones are busy, so the tests that play in a loop stop all sources before each
 * round. Where chance is involved, they either repeat the call often enough or seed the engine's
 * generator and draw the same numbers themselves.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/AudioManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/platform/Console.h"

using namespace Engine;
using Vintrel::AudioManager;

namespace {

/// Three effect sources on a manager that knows the test tones.
class AudioManagerTest : public TestSupport::AudioTest {
protected:
    // The order in which the sources are added matters, as the manager looks for an idle one from
    // the front of its list.
    void SetUp() override {
        AudioTest::SetUp();
        manager = scene->CreateObject("AudioManager")->AddComponent<AudioManager>();
        for (int k = 0; k < 3; ++k) {
            fx[k] = NewSource("tone440");
            // Looping keeps a source busy from Play until it is stopped, however long a test runs.
            fx[k]->SetLoop(true);
            manager->sources.push_back(fx[k]);
        }
        manager->Init({"blip", "tone440", "tone660"});
    }
    /// Which test tone dominates the next moment of the mix ("" for silence).
    std::string Heard() {
        auto mix = Listen(0.1f);
        float a = TestSupport::ToneLevel(mix, Rate, 440), b = TestSupport::ToneLevel(mix, Rate, 660);
        // Below this level neither tone counts as present. Without the limit, traces of noise
        // would be reported as one of the two tones.
        if (std::max(a, b) < 0.01f) return "";
        return a > b ? "tone440" : "tone660";
    }
    // Leaves all sources idle and without one-shots. The loops rely on this, since they expect a
    // count of 0 or 1 in every round.
    void StopAll() {
        for (auto* s : fx) s->Stop();
        Settle();
    }
    AudioManager* manager = nullptr;
    AudioSource* fx[3] = {};
};

TEST_F(AudioManagerTest, InitRegistersTheFirstInstanceAndIndexesClipsByName) {
    EXPECT_EQ(AudioManager::instance, manager);
    EXPECT_TRUE(manager->HasClip("blip"));
    EXPECT_TRUE(manager->HasClip("tone660"));
    EXPECT_FALSE(manager->HasClip("button"));
    ASSERT_EQ(manager->SoundFiles.size(), 3u);
    // The list keeps the order of the names given to Init, so index 2 holds the third one.
    EXPECT_EQ(manager->SoundFiles[2]->name(), "tone660");

    auto* second = scene->CreateObject("Other")->AddComponent<AudioManager>();
    second->Init({"blip"});
    EXPECT_EQ(AudioManager::instance, manager) << "a second manager does not take over";
}

TEST_F(AudioManagerTest, AnEffectPlaysOnTheFirstIdleSourceOrOnTheFirstWhenAllAreBusy) {
    // Each case lists which sources are busy and the index that must get the effect. With the
    // first and third busy it is 1; with all three busy it falls back to 0.
    struct Case {
        bool busy[3];
        int expected;
    } cases[] = {
        {{false, false, false}, 0}, {{true, false, false}, 1}, {{true, true, false}, 2},
        {{true, false, true}, 1},   {{true, true, true}, 0},   {{false, true, true}, 0},
    };
    for (const auto& c : cases) {
        StopAll();
        for (int k = 0; k < 3; ++k)
            if (c.busy[k]) fx[k]->Play();
        manager->Play("blip", 1, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(fx[k]->OneShotCount(), k == c.expected ? 1 : 0)
                << "busy " << c.busy[0] << c.busy[1] << c.busy[2] << ", source " << k;
        // The chosen source counts as playing even if a one-shot is all it has, which is why a
        // further effect would go to the next source.
        EXPECT_TRUE(fx[c.expected]->isPlaying());
    }
}

TEST_F(AudioManagerTest, WithAllThreeBusyAFourthEffectOverlapsOnTheFirstSource) {
    for (auto* s : fx) s->Play();
    manager->Play("blip", 1, false);
    manager->Play("blip", 1, false);
    // Both effects land on the first source; the fallback does not move on to the others in turn.
    EXPECT_EQ(fx[0]->OneShotCount(), 2);
    EXPECT_EQ(fx[1]->OneShotCount(), 0);
    EXPECT_EQ(fx[2]->OneShotCount(), 0);
    EXPECT_TRUE(fx[0]->isPlaying()) << "the source's own clip goes on under the one-shots";
}

TEST_F(AudioManagerTest, AnUnknownNameIsIgnoredSilently) {
    std::vector<std::string> lines;
    Console::SetSink([&](ConsoleLevel, const std::string& line) { lines.push_back(line); });
    // A pitch change is asked for as well, so the pitch of 1 below shows that the name is looked
    // up before any source is altered.
    manager->Play("noSuchSound", 1, true);
    for (auto* s : fx) {
        EXPECT_EQ(s->OneShotCount(), 0);
        EXPECT_FLOAT_EQ(s->pitch(), 1) << "nothing was touched";
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(AudioManagerTest, PitchChangeDrawsFrom0_8To1_2AndAPlainPlayKeepsThatPitch) {
    std::set<float> pitches;
    for (int k = 0; k < 40; ++k) {
        StopAll();
        manager->Play("blip", 1, true);
        float p = fx[0]->pitch();
        EXPECT_GE(p, 0.8f);
        EXPECT_LE(p, 1.2f);
        pitches.insert(p);
    }
    // A few equal values are allowed for. A pitch drawn once and kept would leave a single entry
    // in the set.
    EXPECT_GT(pitches.size(), 30u) << "the pitch is drawn afresh each time";

    StopAll();
    manager->Play("blip", 1, true);
    float random = fx[0]->pitch();
    StopAll();
    // Without a pitch change the source is not set back to 1: it goes on with the pitch of the
    // effect before.
    manager->Play("blip", 1, false);
    EXPECT_FLOAT_EQ(fx[0]->pitch(), random);
}

TEST_F(AudioManagerTest, PitchComesFromTheEngineGenerator) {
    Random::InitState(99);
    float expected = Random::Range(0.8f, 1.2f);
    // Seeding again with the same number repeats the series, so the manager's first draw must
    // equal the expected value. This fails if Play draws anything else before the pitch.
    Random::InitState(99);
    manager->Play("blip", 1, true);
    EXPECT_FLOAT_EQ(fx[0]->pitch(), expected);
}

TEST_F(AudioManagerTest, PlayRandomSoundsPlaysOnlyNamesFromTheSetAndReachesEachOfThem) {
    const std::vector<std::string> set = {"tone440", "tone660"};
    for (auto* s : fx) s->SetClip("");  // the sources' own clip stays out of the mix
    std::map<std::string, int> heard;
    // With two equally likely names, 16 calls leave one of them out only about once in 32768 runs.
    for (int k = 0; k < 16; ++k) {
        StopAll();
        manager->PlayRandomSounds(set, 1, false);
        heard[Heard()]++;
    }
    EXPECT_EQ(heard.count(""), 0u) << "every call played something";
    EXPECT_GT(heard["tone440"], 0);
    EXPECT_GT(heard["tone660"], 0);
    EXPECT_EQ(heard["tone440"] + heard["tone660"], 16);

    StopAll();
    manager->PlayRandomSounds({"tone660"}, 1, false);
    EXPECT_EQ(Heard(), "tone660");
}

TEST_F(AudioManagerTest, PlayRandomSoundsDrawsItsIndexFromTheEngineGenerator) {
    // The unknown name in the middle serves as a marker: when index 1 is drawn nothing plays, and
    // the one-shot count stays 0.
    const std::vector<std::string> set = {"blip", "noSuchSound", "tone660"};
    Random::InitState(7);
    std::vector<int> indices;
    // The indices are drawn in advance with the range the manager has to use, 0 to 2 for three
    // names.
    for (int k = 0; k < 12; ++k) indices.push_back(Random::Range(0, 3));
    Random::InitState(7);
    for (int k = 0; k < 12; ++k) {
        StopAll();
        // No pitch change is asked for, because its draw comes from the same generator and would
        // shift the series of indices.
        manager->PlayRandomSounds(set, 1, false);
        EXPECT_EQ(fx[0]->OneShotCount(), indices[k] == 1 ? 0 : 1) << "call " << k;
    }
}

TEST_F(AudioManagerTest, ADuplicateNameKeepsItsFirstClipAndWarns) {
    std::vector<std::string> lines;
    Console::SetSink([&](ConsoleLevel, const std::string& line) { lines.push_back(line); });
    manager->Init({"tone440", "blip", "tone440"});
    EXPECT_TRUE(manager->HasClip("tone440"));
    bool warned = false;
    // Only the clip's name is looked for in the output, so the wording of the warning is free to
    // change.
    for (auto& l : lines) warned |= l.find("tone440") != std::string::npos;
    EXPECT_TRUE(warned);
    for (auto* s : fx) s->SetClip("");
    StopAll();
    manager->Play("tone440", 1, false);
    EXPECT_EQ(Heard(), "tone440");
}

}  // namespace
