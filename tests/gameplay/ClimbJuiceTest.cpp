/*
 * Opens real levels and checks the effects that answer a grab, a miss and a finished climb, along
 * with the tutorial's cues. The fixture finds the live components under the level rig and reads
 * results from two places: the state of those components and the trace records of sounds and
 * effects. Input comes from a stored climb or a scripted drag played through TouchFeed, from a
 * grip event emitted by hand, or from the fixture's own finish helper. The miss and summit tests
 * run twice, with full and with reduced motion. Player data and the motion preference are settled
 * before the level opens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/MotionPreference.h"
#include "core/PlayerData.h"
#include "core/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Script.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "gameplay/ClimbJuice.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/TutorialCoach.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchFeed.h"
#include "support/LevelFixture.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"
#include "world/SmoothFollow2D.h"

using namespace Engine;
using namespace Vintrel;

namespace {

class ClimbJuiceTest : public TestSupport::LevelFixture {
protected:
    // The path is relative to the rig, so "Juice/GhostHand" means /LevelRig/Juice/GhostHand. The
    // accessors below dereference the result at once, so a path has to name an object that exists
    // in the opened level.
    GameObject* Rig(const std::string& path) const {
        return Scenes().GetActiveScene()->FindByPath("/LevelRig/" + path);
    }
    ClimbJuice* Juice() const { return Rig("Juice")->GetComponent<ClimbJuice>(); }
    TutorialCoach* Coach() const { return Rig("Juice")->GetComponent<TutorialCoach>(); }
    SmoothFollow2D* Follow() const { return Rig("Follow Camera")->GetComponent<SmoothFollow2D>(); }
    ParticleSystem* Particles(const std::string& path) const { return Rig("Juice/" + path)->GetComponent<ParticleSystem>(); }
    // Counts trace records rather than listening to audio, so it tells how often a clip was
    // recorded as played.
    int Sounds(const std::string& clip) const {
        auto rows = TraceOf("sound");
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const Json& r) { return r["clip"] == clip; }));
    }
    // Adds up the live particles of the four colour emitters. Call it soon after the burst, since
    // particles that have expired no longer count.
    int ConfettiAlive() const {
        int n = 0;
        for (const char* c : {"Gold", "Red", "Blue", "Green"}) n += Particles(std::string("Confetti/") + c)->particleCount();
        return n;
    }
    // Gives 0 when no confetti is alive, which would satisfy an upper bound alone; the summit test
    // therefore checks a lower bound as well.
    float LargestConfetti() const {
        float big = 0;
        for (const char* c : {"Gold", "Red", "Blue", "Green"})
            for (const auto& p : Particles(std::string("Confetti/") + c)->Particles()) big = std::max(big, p.size);
        return big;
    }
    // A panel without the text field reads as an empty string, so a comparison fails with a
    // message instead of crashing the test.
    std::string PanelStars() const {
        return hud->coinDoubleTxt ? hud->coinDoubleTxt->text : "";
    }
    /// Plays the level's stored climb until the first grab the player made.
    void PlayUntilFirstGrab(int level) {
        auto actions = LevelSolution::Load(level, nullptr);
        ASSERT_TRUE(actions);
        // Action times count from the level's set-up time, so that moment is passed as the start
        // of the feed.
        TouchFeed::Get().Play(std::move(*actions), manager->SetUpRealTime());
        // Gives up after 1440 frames, 12 seconds at 120 frames a second. The loop ends in the
        // frame of the first impact, so callers see the effects while they are fresh.
        for (int f = 0; f < 120 * 12 && Juice()->Impacts() == 0; ++f) Frame();
        ASSERT_EQ(Juice()->Impacts(), 1);
    }
};

TEST_F(ClimbJuiceTest, AGrabLandsWithADustBurstAKnockAndACameraKick) {
    OpenLevel(1, [](PlayerData& p) { p.Tutorial = false; });
    EXPECT_EQ(Juice()->Impacts(), 0) << "hanging the climber on its start hold is not a grab";
    PlayUntilFirstGrab(1);
    // Two particles fewer than the configured count are accepted.
    EXPECT_GE(Particles("ImpactDust")->particleCount(), Juice()->impactCount - 2) << "a clear burst";
    EXPECT_EQ(Sounds("grabImpact"), 1);
    EXPECT_TRUE(Follow()->Shaking()) << "the camera kicks";
    EXPECT_EQ(TraceOf("juice").front()["effect"], "impact");
}

// The parameter is the motion preference: true runs a test with reduced motion, false with full
// motion.
class ClimbJuiceMotionTest : public ClimbJuiceTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The preference is set after the base set-up and before the test body opens its level.
        ClimbJuiceTest::SetUp();
        MotionPreference::SetReduced(GetParam());
    }
};

TEST_P(ClimbJuiceMotionTest, AMissShakesAndWhooshesAtOnceAndSlowsTimeUnlessMotionIsReduced) {
    bool reduced = GetParam();
    OpenLevel(2, [](PlayerData& p) { p.Tutorial = false; });
    // Emitting the grip event with no hold and false stands for a failed grab without playing a
    // swing. No frame runs before the checks, so the listeners have to react within the emit
    // itself.
    PlayerHandController::OnGrip.Emit(nullptr, Vec2{0.5f, 1}, false);
    EXPECT_EQ(Juice()->MissesSeen(), 1);
    EXPECT_EQ(Particles("MissPuff")->particleCount(), reduced ? 6 : 16) << "fewer with reduced motion";
    EXPECT_EQ(Sounds("missWhoosh"), 1);
    EXPECT_EQ(Sounds("missedGrip"), 1);
    EXPECT_EQ(Follow()->Shaking(), !reduced);
    EXPECT_FLOAT_EQ(Time().TimeScale(), reduced ? 1.0f : 0.1f);
    EXPECT_EQ(manager->gripCounter, manager->numberOfGrip - 1) << "the miss still costs its grip";
}

TEST_P(ClimbJuiceMotionTest, TheSummitThrowsConfettiPlaysTheFanfareAndCountsTheStarsUp) {
    bool reduced = GetParam();
    OpenLevel(3, [](PlayerData& p) { p.Tutorial = false; });
    // Two stars are collected here; the count-up on the panel further down has to end at this
    // number.
    CollectStarsAndFinish(2);
    Frame();
    ASSERT_TRUE(Juice()->Celebrated());
    int confetti = ConfettiAlive();
    // Four emitters with 40 particles each make 160, or 56 with 14 each under reduced motion.
    EXPECT_EQ(confetti, 4 * (reduced ? 14 : 40)) << "fewer with reduced motion";
    float scale = reduced ? 0.6f : 1.0f;
    // With reduced motion the bounds become 0.084 and 0.042. The small tolerance absorbs float
    // rounding in the product.
    EXPECT_LE(LargestConfetti(), 0.14f * scale + 1e-5f) << "and smaller";
    EXPECT_GT(LargestConfetti(), 0.07f * scale);
    EXPECT_FALSE(Juice()->FanfarePlayed()) << "the fanfare waits for normal time";
    // Waits at most 360 frames, 3 seconds, and stops in the frame the fanfare starts.
    for (int f = 0; f < 120 * 3 && !Juice()->FanfarePlayed(); ++f) Frame();
    EXPECT_TRUE(Juice()->FanfarePlayed());
    EXPECT_EQ(Sounds("summitFanfare"), 1);

    // The panel still comes (its delay runs on game time) and counts from 0 to the level's stars.
    for (int f = 0; f < 120 * 6 && !hud->lcHolderGrp->gameObject().activeInHierarchy(); ++f) Frame();
    ASSERT_TRUE(hud->lcHolderGrp->gameObject().activeInHierarchy());
    // Read in the very frame the panel becomes active, before the first star is counted.
    EXPECT_EQ(PanelStars(), "+ 0");
    EXPECT_EQ(hud->CountedStars(), 0);
    // Runs past a 0.3 second lead and one count step, with 0.02 seconds to spare, so exactly one
    // of the two stars has been counted.
    Seconds(0.3 + hud->starCountStep + 0.02);
    EXPECT_EQ(hud->CountedStars(), 1);
    EXPECT_EQ(PanelStars(), "+ 1");
    // A further second leaves time for the second star and would expose a count that ran on past
    // it.
    Seconds(1.0);
    EXPECT_EQ(hud->CountedStars(), 2) << "stops at the level's stars";
    EXPECT_EQ(PanelStars(), "+ 2");
    EXPECT_EQ(Sounds("starTick"), 2);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ClimbJuiceMotionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

TEST_F(ClimbJuiceTest, TheTutorialShowsTheReleaseMomentAndExplainsItsFreeMiss) {
    OpenLevel(0, [](PlayerData& p) { p.Tutorial = true; });
    ASSERT_TRUE(Climber()->isTutorial);
    EXPECT_FALSE(Rig("Juice/GhostHand")->activeSelf());

    // The stored climb: the ghost hand shows on the hold before each release.
    PlayUntilFirstGrab(0);
    EXPECT_GE(Coach()->CuesShown(), 1);
    auto cues = TraceOf("coach");
    ASSERT_FALSE(cues.empty());
    auto grips = TraceOf("grip");
    // Playback was stepped only as far as the first impact, so the last grip record is the grab
    // just made.
    std::string grabbed = grips.back()["hold"];
    EXPECT_EQ(cues.back()["hold"], grabbed) << "the cue marked the hold that was grabbed";
    EXPECT_FALSE(Rig("Juice/GhostHand")->activeSelf()) << "gone once the swing ends";
    // Without this the rest of the stored climb would keep steering the climber during the
    // scripted drag below.
    TouchFeed::Get().Stop();

    // A swing dragged out to the left ends far from any hold: a miss, free here, that still reads.
    Seconds(1.0);
    PlayerHandController* climber = Climber();
    ASSERT_FALSE(climber->isFreeFalling);
    std::vector<ScriptAction> drag(3);
    drag[0].kind = ScriptAction::Kind::Press;
    drag[0].point = {270, 500};
    drag[1].kind = ScriptAction::Kind::Move;
    drag[1].point = {20, 600};
    drag[1].over = 0.25;
    drag[2].kind = ScriptAction::Kind::Release;
    // The feed's clock starts at the level's set-up, so the current time is converted to that
    // base. If it reads 10, the press falls at 10.05, the move at 10.35 and the release at 11.1.
    double now = Time().RealTimeSinceStart() - manager->SetUpRealTime();
    drag[0].at = now + 0.05;
    drag[1].at = now + 0.35;
    drag[2].at = now + 1.1;
    TouchFeed::Get().Play(drag, manager->SetUpRealTime());
    // Up to 240 frames, 2 seconds, for the swing to end in a miss.
    for (int f = 0; f < 240 && Juice()->MissesSeen() == 0; ++f) Frame();
    EXPECT_EQ(Juice()->MissesSeen(), 1);
    EXPECT_TRUE(climber->isFreeFalling);
    EXPECT_EQ(manager->Misses(), 0) << "free in the tutorial";
    EXPECT_EQ(Sounds("missWhoosh"), 1);
    EXPECT_TRUE(Coach()->MissExplained());
    bool queuedOrShown = false;
    // The tip may not be on screen at once, so its text is polled for up to 2400 frames, 20
    // seconds. Matching a fragment leaves the rest of the wording free to change.
    for (int f = 0; f < 120 * 20 && !queuedOrShown; ++f) {
        Frame();
        queuedOrShown = TipsManager::Instance->tipsTxt->text.find("That was a miss") != std::string::npos;
    }
    EXPECT_TRUE(queuedOrShown);
}

}  // namespace
