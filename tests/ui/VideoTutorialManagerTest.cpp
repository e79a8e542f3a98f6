// The video tutorial panel: steps that loop their window of the shared video, Next and Close,
// the wait for preparation, and the first run's tutorial scene that opens it by itself.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/VideoPlayerHandler.h"
#include "ui/VideoTutorialManager.h"

namespace {

// Reads the panel through object names in the loaded scene, as both the booted title and the
// hand-built panel use the same template names.
class VideoTutorialManagerTest : public TestSupport::TitleGame {
protected:
    // The named object has to exist, because the component is used without a null check.
    std::string Text(const std::string& name) const { return FindComponent<Engine::Text>(name)->text; }
    // The caption belongs to the button's first child, so it is reached through the hierarchy and
    // not by a name of its own.
    std::string NextLabel() const {
        return Find("TutorialNextBtn")->transform().GetChild(0)->gameObject().GetComponent<Engine::Text>()->text;
    }
    // Asks the handler at each call, so it follows whichever player the current test has set up.
    // The handler must have been initialised first.
    Engine::VideoPlayer* Player() const { return Vintrel::VideoPlayerHandler::i->GetVideoPlayer(); }
    /// The lowest and highest video time over `seconds` of frames.
    std::pair<double, double> TimesOver(double seconds) {
        // The extremes start out reversed so that the first sample replaces both. Each sample is
        // taken after a frame has run; with zero seconds no frame runs and the reversed pair comes
        // back.
        double lo = 1e9, hi = -1e9, end = Engine::Time().RealTimeSinceStart() + seconds;
        while (Engine::Time().RealTimeSinceStart() < end) {
            TestSupport::Pointer::Frame();
            lo = std::min(lo, Player()->time());
            hi = std::max(hi, Player()->time());
        }
        return {lo, hi};
    }
};

// Goes through a returning player's whole visit: settings, the panel, every step, closing, and a
// second opening that must carry nothing over from the first.
TEST_F(VideoTutorialManagerTest, EachStepLoopsItsWindowUntilNextAndTheLastNextCloses) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(Player()->isPrepared()) << "prepared at start-up";
    auto* tutorial = FindComponent<Vintrel::VideoTutorialManager>("VideoTutorial");
    ASSERT_NE(tutorial, nullptr);
    // The texts checked below, such as "Step: 1/3", depend on this count, so another number stops
    // the test here.
    ASSERT_EQ(tutorial->instructions->steps.size(), 3u);
    EXPECT_FALSE(tutorial->IsOpen());

    ASSERT_TRUE(Click("SettingsBtn"));
    // Lets the settings panel finish opening, so that the button inside it can be clicked.
    StepSeconds(0.35);
    ASSERT_TRUE(Click("HowToPlayBtn"));
    EXPECT_TRUE(tutorial->IsOpen());
    EXPECT_EQ(Text("Step"), "Step: 1/3");
    EXPECT_EQ(Text("Instruction"), tutorial->instructions->steps[0].instruction);
    EXPECT_TRUE(ActiveInHierarchy("TutorialLoading")) << "a second of loading first";
    EXPECT_FALSE(ActiveInHierarchy("TutorialVideo"));
    // Just past the one second of loading, when the loading sign gives way to the video.
    StepSeconds(1.05);
    EXPECT_TRUE(ActiveInHierarchy("TutorialVideo"));
    EXPECT_TRUE(Player()->isPlaying());

    const auto& steps = tutorial->instructions->steps;
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        // The first step is already playing when the loop begins, so only the later ones are
        // reached by clicking Next.
        if (k > 0) {
            ASSERT_TRUE(Click("TutorialNextBtn"));
            EXPECT_NEAR(Player()->time(), steps[k].StartTime, 1e-4) << "Next jumps to the window at once";
            // The video is moved to the new window immediately but held there, and the wait below
            // covers the loading second before it plays.
            EXPECT_FALSE(Player()->isPlaying());
            StepSeconds(1.05);
        }
        // Longer than the window: it plays through and starts over, never leaving it.
        auto [lo, hi] = TimesOver(5);
        // The lower margin only absorbs rounding of the seek. The upper one is wider because a
        // frame may run slightly past the end before the loop jumps back.
        EXPECT_GE(lo, steps[k].StartTime - 1e-4);
        EXPECT_LE(hi, steps[k].EndTime + 0.02);
        // Without this check a video stuck at the start of its window would satisfy both bounds
        // above.
        EXPECT_GT(hi, steps[k].EndTime - 0.1) << "the window plays to its end";
    }
    // The last step does not read "Step: 3/3": its line says "Done" and the Next button becomes
    // the one that closes the panel.
    EXPECT_EQ(Text("Step"), "Done");
    EXPECT_EQ(NextLabel(), "Close");
    ASSERT_TRUE(Click("TutorialNextBtn"));
    StepSeconds(0.35);
    EXPECT_FALSE(tutorial->IsOpen());
    EXPECT_FALSE(ActiveInHierarchy("Holder"));

    // Opening it again starts over at step 1 of 3, with its Next caption back.
    ASSERT_TRUE(Click("HowToPlayBtn"));
    EXPECT_TRUE(tutorial->IsOpen());
    EXPECT_EQ(Text("Step"), "Step: 1/3");
    EXPECT_EQ(Text("Instruction"), steps[0].instruction);
    EXPECT_EQ(NextLabel(), "Next");
    StepSeconds(1.2);  // the panel scales in and the first window plays
    EXPECT_TRUE(Player()->isPlaying()) << "no frozen frame";
    EXPECT_GE(Player()->time(), steps[0].StartTime - 1e-4);
    ASSERT_TRUE(Click("TutorialCloseBtn"));
    StepSeconds(0.35);
    EXPECT_FALSE(tutorial->IsOpen());
}

// Builds the handler and the panel by hand so that the test decides when the video becomes
// prepared. The single step is first and last at once, which also covers a tutorial that starts on
// its final step.
TEST_F(VideoTutorialManagerTest, APanelOpenedBeforeTheVideoIsPreparedWaitsThenItsOnlyStepIsDone) {
    // Written before the panel is instantiated, so that its one step is what the panel works with.
    TestSupport::WriteFile(dir.File("tables/tutorial.json"),
                           R"({"steps": [{"StartTime": 1.0, "EndTime": 2.0, "instruction": "Hold on."}]})");
    Engine::Scene& scene = NewScene("Panel");
    Engine::GameObject* persistent = scene.CreateObject("Handler");
    auto* player = persistent->AddComponent<Engine::VideoPlayer>();
    auto* handler = persistent->AddComponent<Vintrel::VideoPlayerHandler>();
    handler->videoPlayer = player;
    handler->Init();
    persistent->SetActive(false);  // the player gets no frame: it stays unprepared
    Engine::GameObject* panel =
        Engine::SceneLoader::InstantiateTemplate("templates/VideoTutorial.json", scene, nullptr);
    ASSERT_NE(panel, nullptr);
    auto* tutorial = panel->GetComponent<Vintrel::VideoTutorialManager>();
    StepFrames(1);
    tutorial->StartTutorial();
    // Well beyond the one second of loading, so the missing preparation is the only thing that
    // still holds the panel back.
    StepSeconds(1.5);
    EXPECT_TRUE(tutorial->IsOpen());
    EXPECT_EQ(Text("Instruction"), "Please Wait");
    EXPECT_TRUE(ActiveInHierarchy("TutorialLoading"));
    // -1 means that no step has been shown yet; the first step has index 0.
    EXPECT_EQ(tutorial->currentStep, -1);

    persistent->SetActive(true);
    // A single frame is enough for the player to become prepared and for the waiting panel to move
    // on to its first step.
    StepFrames(1);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(tutorial->currentStep, 0);
    EXPECT_EQ(Text("Instruction"), "Hold on.");
    EXPECT_EQ(Text("Step"), "Done");
    EXPECT_EQ(NextLabel(), "Close");
    // The video stands at the StartTime of 1.0 written in the table above, not at the beginning of
    // the file.
    EXPECT_NEAR(player->time(), 1.0, 1e-4);
    StepSeconds(0.5);
    ASSERT_TRUE(Click("TutorialNextBtn"));
    StepSeconds(0.35);
    EXPECT_FALSE(tutorial->IsOpen());
}

}  // namespace
