// The surface draws the player's current picture into its UI rectangle.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSurface.h"
#include "support/RenderFixture.h"
#include "support/UIBuilder.h"

namespace {

class VideoSurfaceTest : public TestSupport::RenderFixture {};

TEST_F(VideoSurfaceTest, ShowsThePictureOfTheCurrentTimeAndFollowsASeek) {
    std::string clip = dir.File("counting.mp4");
    ASSERT_TRUE(TestSupport::MakeCountingClip(clip));
    NewScene();
    // The background is pure red, so the green channel tells the two apart: 0 means background,
    // and a value that matches the clip's grey means the video was drawn there.
    AddCamera(5, {}, Engine::Color{1, 0, 0, 1});
    TestSupport::UIBuilder ui(*Engine::Scenes().GetActiveScene());
    auto* player = ui.root->AddComponent<Engine::VideoPlayer>();
    player->SetUrl(clip);
    Engine::GameObject* area = ui.Element("Video", {0, 0}, {640, 960});
    auto* surface = area->AddComponent<Engine::VideoSurface>();
    surface->player = player;

    StepFrames(1);
    DrawFrame();
    EXPECT_EQ(Pixel(270, 480).g, 0) << "nothing is drawn before the video is prepared";
    player->Prepare();
    StepFrames(1);
    // 2.0 s at 10 frames per second is frame 20 with luma 160, which decodes to grey 168.
    // DrawFrame follows directly, so the surface has to pick up the new picture without a
    // StepFrames call in between.
    player->SetTime(2.0);
    DrawFrame();
    Engine::Rgba8 c = Pixel(270, 480);
    EXPECT_NEAR(c.r, TestSupport::CountingClipGrey(20), 3);
    EXPECT_NEAR(c.g, TestSupport::CountingClipGrey(20), 3);
    // 640 x 960 of a 2:3 picture fills the rectangle; outside it the red background stays.
    EXPECT_EQ(Pixel(20, 480).r, 255);
    EXPECT_EQ(Pixel(20, 480).g, 0);

    // Frame 5 has luma 40 and decodes to grey 28, far enough from 168 that a picture left over
    // from the first seek would fail.
    player->SetTime(0.5);
    DrawFrame();
    EXPECT_NEAR(Pixel(270, 480).g, TestSupport::CountingClipGrey(5), 3);
}

}  // namespace
