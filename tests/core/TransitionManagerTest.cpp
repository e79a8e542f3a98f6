/*
 * Checks the loading screen around a scene change, the dots of the splash text and the loading
 * sound. TransitionManager shows its screen, holds the new scene back, then fades the screen out
 * and deactivates it. The hold runs on real time and the final deactivation on game time, so the
 * tests step the clock to moments just before and after each change.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/SplashManager.h"
#include "core/TransitionManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/HeadlessGame.h"

using namespace Engine;
using Vintrel::SplashManager;
using Vintrel::TransitionManager;

namespace {

// Builds a persistent root with the screen as its child, so both survive the load of the small
// scene "Next" that is written to disk here.
class TransitionManagerTest : public TestSupport::HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        TestSupport::WriteFile(dir.Path() + "/data/scenes/Next.json", R"({"objects":[{"name":"Marker"}]})");
        Assets::AddRoot(dir.Path() + "/data");
        Scene& s = NewScene("Start");
        GameObject* root = s.CreateObject("Root");
        DontDestroyOnLoad(root);
        GameObject* screen = s.CreateObject("Screen", &root->transform());
        group = screen->AddComponent<CanvasGroup>();
        tm = root->AddComponent<TransitionManager>();
        tm->sceneAnimator = group;
        tm->Awake();  // fields are set after creation here; a scene file sets them first
    }
    bool NextIsActive() const { return Scenes().GetActiveScene()->name == "Next"; }
    CanvasGroup* group = nullptr;
    TransitionManager* tm = nullptr;
};

// Counted from the request, the checks fall at 1.4 s (held), 1.6 s (scene active), 2.2 s (screen
// still full), 2.4 s (fading) and 4.0 s (hidden). The fade starts at 2.25 s, which puts the
// deactivation at 3.75 s.
TEST_F(TransitionManagerTest, StartsHiddenAndHoldsAnInstantSceneBehindTheScreen) {
    EXPECT_FALSE(tm->ScreenShown());
    EXPECT_FLOAT_EQ(tm->halfCutout, 0.75f);
    tm->LoadScene("Next", true);
    EXPECT_TRUE(tm->ScreenShown());
    StepSeconds(1.4);
    EXPECT_FALSE(NextIsActive()) << "held back for 1.5 s of real time";
    StepSeconds(0.2);
    EXPECT_TRUE(NextIsActive());
    StepSeconds(0.6);
    EXPECT_GT(group->alpha, 0.99f) << "no fade-out before 1.5 + 0.75 s";
    StepSeconds(0.2);
    EXPECT_LT(group->alpha, 0.99f) << "fading out";
    StepSeconds(1.6);
    EXPECT_FALSE(tm->ScreenShown()) << "deactivated 1.5 s after the fade-out started";
}

TEST_F(TransitionManagerTest, LoadFinishesWhileTimeIsFrozenButTheScreenWaitsForGameTime) {
    Time().SetTimeScale(0);
    tm->LoadScene("Next", true);
    // Four seconds is well past the 3.75 s a normal transition takes, so a screen still up here
    // can only be waiting for game time.
    StepSeconds(4);
    EXPECT_TRUE(NextIsActive()) << "real-time waits run while paused";
    EXPECT_TRUE(tm->ScreenShown()) << "the deactivation waits on game time";
    Time().SetTimeScale(1);
    StepSeconds(1.6);
    EXPECT_FALSE(tm->ScreenShown());
}

TEST_F(TransitionManagerTest, WithoutAutoTransitionTheScreenStaysUpUntilAskedAndHiddenHideDoesNothing) {
    // Hiding a screen that is not shown must leave no delayed work behind, which could otherwise
    // cut into the load that follows.
    tm->ShowLoading(false);  // hidden: nothing scheduled
    StepSeconds(2);
    EXPECT_FALSE(tm->ScreenShown());
    tm->LoadScene("Next", false);
    StepSeconds(4);
    // The scene change itself does not depend on the flag; only the hiding is left to the caller.
    EXPECT_TRUE(NextIsActive());
    EXPECT_TRUE(tm->ScreenShown());
    EXPECT_GT(group->alpha, 0.99f);
    tm->ShowLoading(false);
    StepSeconds(1.6);
    EXPECT_FALSE(tm->ScreenShown());
}

class SplashManagerTest : public TestSupport::EngineTest {};

TEST_F(SplashManagerTest, DotsComeAndGoOnTheirTimetable) {
    Scene& s = NewScene();
    Text* text = s.CreateObject("Loading")->AddComponent<Text>();
    text->text = "Loading";
    auto* splash = s.CreateObject("Splash")->AddComponent<SplashManager>();
    splash->loadingTxt = text;
    std::vector<std::pair<double, size_t>> changes;
    size_t last = 0;
    // At 120 frames a second this covers 3 s, beyond the last expected change at 2.2 s, so more
    // changes than expected may be recorded.
    for (int frame = 0; frame < 120 * 3; ++frame) {
        StepFrames(1);
        // "Loading" has 7 letters, so whatever follows them is the dots.
        size_t dots = text->text.size() - 7;
        // Only changes are kept. The first frame is recorded whatever its count, so that the list
        // has a starting point.
        if (dots != last || changes.empty()) changes.emplace_back(Time().Time(), dots);
        last = dots;
    }
    // One dot at 0, 0.2 and 0.4 s; three until 0.8; one fewer at 0.8, 1.0, 1.2; again at 1.4.
    std::vector<std::pair<double, size_t>> expected = {{0.0, 1}, {0.2, 2}, {0.4, 3}, {0.8, 2}, {1.0, 1},
                                                       {1.2, 0}, {1.4, 1}, {1.6, 2}, {1.8, 3}, {2.2, 2}};
    ASSERT_GE(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(changes[i].first, expected[i].first, 0.02) << i;
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
    }
    // The text sits on another object, so it can still be read after the splash is gone.
    Destroy(&splash->gameObject());
    StepFrames(1);
    std::string frozen = text->text;
    StepSeconds(1);
    EXPECT_EQ(text->text, frozen) << "stops with the splash";
}

}  // namespace

namespace {

/// The game's own loading screen, on the persistent root of the splash scene.
class LoadingScreenSoundTest : public TestSupport::HeadlessGame {};

TEST_F(LoadingScreenSoundTest, TheLoadingScreenPlaysItsSoundAsItComesAndGoes) {
    ASSERT_TRUE(Boot());
    StepFrames(2);
    ASSERT_NE(Vintrel::GameManager::i, nullptr);
    TransitionManager* screen = Vintrel::GameManager::i->transitionManger.Get();
    ASSERT_NE(screen, nullptr);
    AudioSource* sound = screen->loadingSound.Get();
    ASSERT_NE(sound, nullptr) << "a loading sound is configured";
    ASSERT_TRUE(sound->clip()) << "its clip is generated with the game's sounds";
    EXPECT_GT(sound->clip()->Data().size(), 1000u);
    // Silences anything left over from the start of the game, so that a playing source below
    // proves that showing the screen started it.
    sound->Stop();
    Vintrel::GameManager::i->ShowLoading(true);
    EXPECT_TRUE(sound->isPlaying());
}

}  // namespace
