/*
 * Writes small sound files to a temporary folder, loads them by name and checks their samples,
 * sharing and error reports. Loading finds the file and reads its header; the samples follow on
 * first use, from the loader thread or in the next frame. Clips are shared through a cache that
 * survives an engine reset, so the tests hold on to earlier pointers to tell a kept clip from one
 * loaded again. The fixture collects console output above plain log level, which lets a test count
 * the warnings.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Fields.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AudioClipTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The temporary folder becomes a data root, so a file written under its audio folder can
        // be loaded by its bare name.
        Assets::AddRoot(dir.Path());
        Console::SetSink([this](ConsoleLevel level, const std::string& line) {
            if (level != ConsoleLevel::Log) warnings.push_back(line);
        });
    }
    /// Writes one second of a 440 Hz tone in the given container and encoding.
    void Write(const std::string& rel, int format, int channels, int rate) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        // The format combines a container flag with an encoding flag, and libsndfile needs it, the
        // rate and the channel count filled in before it opens a file for writing.
        info.format = format;
        std::string path = dir.File(rel);
        // Opening a file for writing does not create missing folders.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> data(static_cast<size_t>(rate * channels));
        // The samples are interleaved. Dividing the index by the channel count as integers gives
        // the frame number, so all channels of one frame hold the same value.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i / channels) / rate);
        // This call counts frames, not single values, so writing as many frames as the rate gives
        // one second for any channel count.
        sf_writef_float(f, data.data(), rate);
        sf_close(f);
    }
    std::vector<std::string> warnings;
};

struct FormatCase {
    const char* file;
    int format;
    int channels;
    int rate;
};

TEST_F(AudioClipTest, DecodesEveryFormatTo16Bit) {
    const FormatCase cases[] = {
        {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
        {"wavStereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
        {"wavFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000},
        {"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 22050},
        {"vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The mask keeps only the container part of the format, so the extension does not depend
        // on the encoding.
        const char* ext = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG    ? ".ogg"
                          : (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? ".flac"
                                                                              : ".wav";
        Write(std::string("audio/") + c.file + ext, c.format, c.channels, c.rate);
        AudioClipPtr clip = AudioClip::Load(c.file);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.file);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        // The sample count is per channel: the stereo case at 44100 Hz holds 88200 values but
        // reports 44100.
        EXPECT_EQ(clip->samples(), static_cast<size_t>(c.rate));
        EXPECT_NEAR(clip->length(), 1.0f, 1e-6f);
        std::vector<float> mono;
        // Stepping by the channel count picks out the first channel, and dividing by 32768 brings
        // 16-bit values into the range from -1 to just below 1.
        for (size_t i = 0; i < clip->samples(); ++i)
            mono.push_back(clip->Data()[i * static_cast<size_t>(c.channels)] / 32768.0f);
        // The tone was written with an amplitude of 0.5. The tolerance leaves room for Vorbis,
        // which does not restore samples exactly.
        EXPECT_NEAR(TestSupport::Peak(mono), 0.5f, 0.02f);
        EXPECT_NEAR(TestSupport::ZeroCrossingHz(mono, c.rate), 440, 2);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioClipTest, SixteenBitSamplesSurviveExactly) {
    // The list holds both ends of the 16-bit range and the values next to zero, where a detour
    // through another format with scaling or rounding would show.
    std::vector<int16_t> pcm = {0, 1, -1, 32767, -32768, 12345, -54};
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::filesystem::create_directories(dir.File("audio"));
    SNDFILE* f = sf_open(dir.File("audio/exact.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
    AudioClipPtr clip = AudioClip::Load("exact");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Data(), pcm);
}

TEST_F(AudioClipTest, LoadedOnceAndSharedByName) {
    TestSupport::WriteTone(dir.File("audio/tone.wav"), 440, 0.1f);
    AudioClipPtr a = AudioClip::Load("tone");
    AudioClipPtr b = AudioClip::Load("tone");
    AudioClipPtr byFile = AudioClip::Load("tone.wav");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    ASSERT_NE(byFile, nullptr);
    // The name with its extension is accepted too. Only the length is compared, so the two names
    // need not share one clip.
    EXPECT_EQ(byFile->samples(), a->samples());
    AudioClip::ClearCache();
    // The old clip is still held here, so its address cannot be reused and a different pointer
    // proves a fresh load.
    EXPECT_NE(AudioClip::Load("tone"), a);
}

TEST_F(AudioClipTest, AnEngineResetKeepsDecodedClipsUntilTheKeptFilesAreDropped) {
    TestSupport::WriteTone(dir.File("audio/kept.wav"), 440, 0.1f);
    AudioClipPtr first = AudioClip::Load("kept");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->length(), 0.1f, 1e-3f);
    // A level session resets the engine before it opens: the clip is not found, probed and
    // decoded again, as the game keeps it from one level to the next.
    TestHooks::ResetAll();
    // No data root is added after the reset, and the very same clip still comes back with its
    // samples decoded.
    EXPECT_EQ(AudioClip::Load("kept"), first);
    EXPECT_TRUE(first->Decoded());

    // A file changed on disk is read again once the kept data files are dropped.
    TestSupport::WriteTone(dir.File("audio/kept.wav"), 440, 0.3f);
    // The file now lasts 0.3 s, but the name still leads to the clip decoded from the old one.
    EXPECT_EQ(AudioClip::Load("kept"), first) << "kept until the files are dropped";
    Assets::ClearCache();
    AudioClipPtr again = AudioClip::Load("kept");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_NEAR(again->length(), 0.3f, 1e-3f);

    // A name found missing is looked for again in another data folder.
    EXPECT_EQ(AudioClip::Load("late"), nullptr);
    TestSupport::WriteTone(dir.File("audio/late.wav"), 440, 0.1f);
    TestHooks::ResetAll();
    // The file exists by now, so only the remembered miss can give null.
    EXPECT_EQ(AudioClip::Load("late"), nullptr) << "a miss is remembered while the files are kept";
    Assets::AddRoot(dir.Path());
    // Adding a root is what makes the name be looked up again; the file itself has not changed
    // since the failed try.
    EXPECT_NE(AudioClip::Load("late"), nullptr);
}

TEST_F(AudioClipTest, SamplesAreDecodedOnFirstUseOrByTheLoaderThread) {
    TestSupport::WriteTone(dir.File("audio/early.wav"), 440, 0.2f);
    TestSupport::WriteTone(dir.File("audio/late.wav"), 880, 0.3f);
    TestSupport::WriteTone(dir.File("audio/used.wav"), 660, 0.1f);
    AudioClipPtr early = AudioClip::Load("early");
    AudioClipPtr used = AudioClip::Load("used");
    ASSERT_NE(early, nullptr);
    ASSERT_NE(used, nullptr);
    // Loading read the header only.
    EXPECT_FALSE(early->Decoded());
    EXPECT_EQ(early->channels(), 1);
    EXPECT_GT(early->frequency(), 0);
    EXPECT_NEAR(used->length(), 0.1f, 1e-3f);  // first use decodes
    EXPECT_TRUE(used->Decoded());

    // The loader takes what was loaded before it started and what is loaded after.
    AudioClip::DecodeInBackground();
    // One clip was loaded before the loader started and this one after, so both ways into its work
    // are covered.
    AudioClipPtr late = AudioClip::Load("late");
    ASSERT_NE(late, nullptr);
    // The loader runs on its own thread, so without this wait the checks below would depend on
    // timing.
    AudioClip::WaitForBackground();
    EXPECT_TRUE(early->Decoded());
    EXPECT_TRUE(late->Decoded());
    // The lengths are read last, because reading them earlier would decode the clips and hide a
    // loader that did nothing.
    EXPECT_NEAR(early->length(), 0.2f, 1e-3f);
    EXPECT_NEAR(late->length(), 0.3f, 1e-3f);
    EXPECT_TRUE(warnings.empty());
    AudioClip::ClearCache();  // stops the loader
}

TEST_F(AudioClipTest, WithoutAnAppTheFrameAfterALoadDecodesItsClips) {
    TestSupport::WriteTone(dir.File("audio/grip.wav"), 440, 0.2f);
    TestSupport::WriteTone(dir.File("audio/slip.wav"), 880, 0.1f);
    AudioClipPtr grip = AudioClip::Load("grip");
    AudioClipPtr slip = AudioClip::Load("slip");
    ASSERT_NE(grip, nullptr);
    ASSERT_NE(slip, nullptr);
    EXPECT_FALSE(grip->Decoded());
    EXPECT_FALSE(slip->Decoded());
    // Nobody has asked for a length and no loader was started, so only this frame can have decoded
    // the two clips.
    StepFrames(1);  // a headless session's set-up frame
    EXPECT_TRUE(grip->Decoded());
    EXPECT_TRUE(slip->Decoded());
    EXPECT_NEAR(grip->length(), 0.2f, 1e-3f);

    // Once decoded, a clip loaded again is not decoded again, and later frames find nothing to do.
    EXPECT_EQ(AudioClip::Load("grip"), grip);
    StepFrames(3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioClipTest, WavIsPreferredOverOgg) {
    TestSupport::WriteTone(dir.File("audio/both.wav"), 440, 0.25f);
    Write("audio/both.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050);
    AudioClipPtr clip = AudioClip::Load("both");
    ASSERT_NE(clip, nullptr);
    // The two files differ in length, a quarter of a second against a full one, so the length
    // tells which of them was loaded.
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
}

TEST_F(AudioClipTest, MissingOrBrokenFilesAreReportedOnceEach) {
    TestSupport::WriteFile(dir.File("audio/broken.wav"), "RIFF....WAVEnot really");
    Write("audio/surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 8000);
    // Twelve failing loads must give only four warnings, one for each name. The first round fixes
    // their order, which the checks by index below rely on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AudioClip::Load("missing"), nullptr);
        EXPECT_EQ(AudioClip::Load("broken"), nullptr);
        EXPECT_EQ(AudioClip::Load("surround"), nullptr);
        // A name that climbs out of the audio folder is refused like a missing one.
        EXPECT_EQ(AudioClip::Load("../escape"), nullptr);
    }
    // The count is asserted before the entries are read by index, so a shorter list ends the test
    // here.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("missing"), std::string::npos);
    EXPECT_NE(warnings[1].find("broken"), std::string::npos);
    EXPECT_NE(warnings[2].find("6 channels"), std::string::npos);
}

TEST_F(AudioClipTest, FromSamplesChecksItsInput) {
    EXPECT_NE(AudioClip::FromSamples("ok", 2, 22050, {1, 2, 3, 4}), nullptr);
    // Three values cannot be split evenly over two channels. The next cases are refused for having
    // no samples, a rate of zero and more than two channels.
    EXPECT_EQ(AudioClip::FromSamples("odd", 2, 22050, {1, 2, 3}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("empty", 1, 22050, {}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("rate", 1, 0, {1}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("channels", 3, 22050, {1, 2, 3}), nullptr);
    // 400 values on two channels make 200 frames, and at 100 frames per second these last 2
    // seconds.
    auto clip = AudioClip::FromSamples("stereo", 2, 100, std::vector<int16_t>(400));
    EXPECT_EQ(clip->samples(), 200u);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

// A record with a clip reads and writes it as the clip's name.
struct Track {
    AudioClipPtr clip;
    float volume = 1;
    // One list of fields serves both reading and writing, so a key is spelled in a single place.
    void Fields(FieldVisitor& f) {
        f("clip", clip);
        f("volume", volume);
    }
};

TEST_F(AudioClipTest, ClipsInRecordsAreWrittenByName) {
    TestSupport::WriteTone(dir.File("audio/theme.wav"), 440, 0.1f);
    Track t;
    FromJsonInPlace(Json::parse(R"({"clip": "theme", "volume": 0.4})"), t);
    ASSERT_NE(t.clip, nullptr);
    // Reading the record goes through the same cache as a direct load, so both give the same clip.
    EXPECT_EQ(t.clip, AudioClip::Load("theme"));
    EXPECT_EQ(ToJson(t)["clip"], "theme");
    // An empty name clears a clip that was set before, and a record without a clip writes an empty
    // name again.
    FromJsonInPlace(Json::parse(R"({"clip": ""})"), t);
    EXPECT_EQ(t.clip, nullptr);
    EXPECT_EQ(ToJson(t)["clip"], "");
}

}  // namespace
