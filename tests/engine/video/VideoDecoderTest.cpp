// The decoder reads the right picture for any frame asked for, in any order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "support/TempDir.h"

namespace {

class VideoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::MakeCountingClip(clip)); }

    /// Grey of the picture's centre pixel.
    int CentreGrey(const Engine::VideoDecoder& d) const {
        size_t at = (static_cast<size_t>(d.Height() / 2) * d.Width() + d.Width() / 2) * 4;
        return d.Pixels()[at];
    }

    TestSupport::TempDir dir;
    std::string clip = dir.File("counting.mp4");
};

TEST_F(VideoDecoderTest, OpensTheClipAndTellsItsShape) {
    Engine::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(clip, &error)) << error;
    EXPECT_EQ(d.Width(), 32);
    EXPECT_EQ(d.Height(), 48);
    EXPECT_DOUBLE_EQ(d.FrameRate(), 10.0);
    EXPECT_NEAR(d.Duration(), 3.0, 1e-6);
    EXPECT_EQ(d.FrameCount(), 30);
    EXPECT_EQ(d.CurrentFrame(), 0);
    EXPECT_EQ(d.Pixels().size(), 32u * 48u * 4u);
    EXPECT_EQ(CentreGrey(d), TestSupport::CountingClipGrey(0));
}

TEST_F(VideoDecoderTest, EveryFrameAskedForIsTheOneShownForwardsBackwardsAndFarAhead) {
    Engine::VideoDecoder d;
    ASSERT_TRUE(d.Open(clip, nullptr));
    // Forward steps, a jump past the seek distance, back across key frames, the last frame,
    // and a request past the end (clamped to the last).
    const int asks[] = {1, 2, 5, 9, 10, 11, 29, 3, 17, 16, 0, 25, 24, 12, 40};
    for (int ask : asks) {
        SCOPED_TRACE("frame " + std::to_string(ask));
        ASSERT_TRUE(d.DecodeFrame(ask));
        int expected = ask > 29 ? 29 : ask;
        EXPECT_EQ(d.CurrentFrame(), expected);
        EXPECT_NEAR(CentreGrey(d), TestSupport::CountingClipGrey(expected), 2);
    }
}

TEST_F(VideoDecoderTest, AFileThatIsNoVideoIsRefusedWithAReason) {
    TestSupport::WriteFile(dir.File("not-a-video.mp4"), "this is text, not a movie");
    Engine::VideoDecoder d;
    std::string error;
    EXPECT_FALSE(d.Open(dir.File("not-a-video.mp4"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(d.IsOpen());
    EXPECT_FALSE(d.DecodeFrame(0));
    EXPECT_FALSE(d.Open(dir.File("missing.mp4"), &error));
}

}  // namespace
