// The video player on the engine clock: preparation notice, play, pause, seek, end and loop.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineFixture.h"

namespace {

class VideoPlayerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(TestSupport::MakeCountingClip(clip));
        NewScene();
        // The object is created in the active scene, so NewScene has to run first.
        player = Engine::Scenes().GetActiveScene()->CreateObject("Video")->AddComponent<Engine::VideoPlayer>();
        player->SetUrl(clip);
        prepared = player->prepareCompleted.Subscribe([this](Engine::VideoPlayer*) { ++preparedCount; });
        ended = player->loopPointReached.Subscribe([this](Engine::VideoPlayer*) { ++endCount; });
    }

    int CentreGrey() {
        const std::vector<uint8_t>* px = player->CurrentPixels();
        // No grey level is negative, so -1 makes a comparison with an expected grey fail instead
        // of reading through a null pointer.
        if (!px) return -1;
        // Four bytes per pixel, rows stored one after another. For the 32 x 48 clip this is (24 *
        // 32 + 16) * 4 = 3136, the first channel of the centre pixel; one channel is enough
        // because the picture is grey.
        size_t at = (static_cast<size_t>(player->height() / 2) * player->width() + player->width() / 2) * 4;
        return (*px)[at];
    }

    // The initializer uses dir from the base fixture, which is constructed before the fields of
    // this class.
    std::string clip = dir.File("counting.mp4");
    Engine::VideoPlayer* player = nullptr;
    Engine::Connection prepared, ended;
    int preparedCount = 0, endCount = 0;
};

TEST_F(VideoPlayerTest, PreparedNoticeComesOnceInTheNextFrameWithTheVideosShape) {
    player->Prepare();
    // Prepare does not finish inside the call: until a frame has been stepped there is neither a
    // prepared state nor a picture.
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->CurrentPixels(), nullptr);
    StepFrames(1);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(preparedCount, 1);
    EXPECT_NEAR(player->length(), 3.0, 1e-6);
    EXPECT_EQ(player->frameCount(), 30u);
    EXPECT_DOUBLE_EQ(player->frameRate(), 10.0);
    EXPECT_EQ(player->width(), 32);
    player->Prepare();
    StepFrames(3);
    EXPECT_EQ(preparedCount, 1) << "preparing again changes nothing";
    EXPECT_EQ(CentreGrey(), TestSupport::CountingClipGrey(0));
}

TEST_F(VideoPlayerTest, PlayingFollowsTheGameClockAndPauseHoldsThePicture) {
    player->Play();  // prepares first
    StepFrames(1);
    ASSERT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->isPlaying());
    StepSeconds(1.25);
    EXPECT_NEAR(player->time(), 1.25, 1e-4);
    // At 10 frames per second 1.25 s is position 12.5, and the frame shown is the one already
    // begun, so 12 and not 13.
    EXPECT_EQ(player->frame(), 12);
    EXPECT_NEAR(CentreGrey(), TestSupport::CountingClipGrey(12), 2);
    // Taken while the picture is current, so that an equal serial after the pause shows that no
    // new picture was produced.
    uint64_t serial = player->PictureSerial();
    player->Pause();
    StepSeconds(0.5);
    EXPECT_NEAR(player->time(), 1.25, 1e-4);
    EXPECT_NEAR(CentreGrey(), TestSupport::CountingClipGrey(12), 2);
    EXPECT_EQ(player->PictureSerial(), serial) << "the held picture is not decoded again";
}

TEST_F(VideoPlayerTest, SeekingShowsThePictureOfTheNewTimeBothWays) {
    player->Prepare();
    StepFrames(1);
    const struct {
        double time;
        int frame;
    } seeks[] = {{2.5, 25}, {0.3, 3}, {1.0, 10}, {2.95, 29}, {0.0, 0}, {9.0, 29}, {-1.0, 0}};
    // Between frames the time rounds down: 2.95 s is position 29.5 and shows frame 29. Times
    // outside the clip clamp, so 9.0 gives the last frame, 29, and -1.0 gives frame 0.
    for (auto s : seeks) {
        SCOPED_TRACE("time " + std::to_string(s.time));
        // No frame is stepped between the seek and the checks, so SetTime must update the frame
        // number and the pixels before it returns.
        player->SetTime(s.time);
        EXPECT_EQ(player->frame(), s.frame);
        EXPECT_NEAR(CentreGrey(), TestSupport::CountingClipGrey(s.frame), 2);
    }
    EXPECT_DOUBLE_EQ(player->time(), 0.0) << "a negative time clamps to the start";
}

TEST_F(VideoPlayerTest, TheEndStopsAPlayerThatDoesNotLoopAndWrapsOneThatDoes) {
    player->Play();
    StepFrames(1);
    player->SetTime(2.9);
    // 2.9 + 0.5 runs past the 3 s length. Without looping the end is reported once, playing stops
    // and the time rests at the length, not at 3.4.
    StepSeconds(0.5);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->time(), 3.0, 1e-6);

    player->isLooping = true;
    // The player stands stopped at the end, so it is moved back before it plays again. 2.9 + 0.3 =
    // 3.2 wraps to about 0.2, which the bounds below allow with some room.
    player->SetTime(2.9);
    player->Play();
    StepSeconds(0.3);
    EXPECT_EQ(endCount, 2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(player->time(), 0.1);
    EXPECT_LT(player->time(), 0.3);
}

TEST_F(VideoPlayerTest, GameTimeStopsAtTimeScaleZeroAndRealTimeGoesOn) {
    const struct {
        Engine::VideoTimeUpdateMode mode;
        double expected;
    } cases[] = {{Engine::VideoTimeUpdateMode::GameTime, 0.0}, {Engine::VideoTimeUpdateMode::UnscaledGameTime, 0.5}};
    for (auto c : cases) {
        player->timeUpdateMode = c.mode;
        player->Play();
        StepFrames(1);
        // Drops the time that passed during the preparing frame, so the half second below is
        // measured from zero in both modes.
        player->SetTime(0);
        Engine::Time().SetTimeScale(0);
        StepSeconds(0.5);
        // Restored before the next case, which would otherwise begin with the game clock still
        // stopped.
        Engine::Time().SetTimeScale(1);
        EXPECT_NEAR(player->time(), c.expected, 1e-4) << static_cast<int>(c.mode);
    }
}

TEST_F(VideoPlayerTest, AMissingFileReportsAnErrorAndNeverPrepares) {
    std::string reported;
    auto c = player->errorReceived.Subscribe([&](Engine::VideoPlayer*, const std::string& e) { reported = e; });
    // Replaces the good clip set in SetUp before anything was prepared, so the failure comes from
    // the first attempt to open a file.
    player->SetUrl(dir.File("nowhere.mp4"));
    player->Play();
    StepFrames(3);
    EXPECT_FALSE(reported.empty());
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(preparedCount, 0);
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

}  // namespace
