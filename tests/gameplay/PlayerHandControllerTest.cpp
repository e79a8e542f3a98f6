// The climber in the climbing test scene, driven by a finger on the input panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/Animator.h"
#include "gameplay/Balance.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/Trigger.h"
#include "support/ClimbFixture.h"

using namespace TestSupport;
using Engine::Vec2;

namespace {

// Shared base of the climber tests. They read the outcome from three places: the grips list, which
// collects the reported grabs and misses, the trace records, and the climber's own joints and
// flags.
class PlayerHandControllerTest : public ClimbFixture {
protected:
    /// Loads the scene, lets the climber settle on the lowest hold and forgets the start grab.
    void Hang(bool tutorial = false) {
        LoadClimbScene(tutorial);
        Seconds(1.0f);
        // HeldBy takes true for the right hand and false for the left, and gives the name of the
        // body that the hand is pinned to, or an empty string for a free hand.
        ASSERT_EQ(HeldBy(false), "Hold01");
        ASSERT_FALSE(climber->isFreeFalling);
        // Hanging on at the start is itself reported as a grab. With the list and the trace
        // emptied, grips[0] and the record counts in the tests refer to what happens after this
        // point.
        grips.clear();
        Engine::Trace::ClearRecords();
    }
    std::vector<Engine::Json> Trace(const std::string& type) const {
        std::vector<Engine::Json> out;
        for (const auto& r : Engine::Trace::Records())
            if (r.value("type", "") == type) out.push_back(r);
        return out;
    }
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the rest of the string.
    static bool Starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
    Vintrel::Balance* Limb(const std::string& name) const {
        // Empty joint entries are skipped. An unknown name gives null, so callers assert on the
        // result before they use it.
        for (auto& j : climber->joints)
            if (j && j->gameObject().name == name) return j.Get();
        return nullptr;
    }
    /// The lowest and highest spring target of a limb over `seconds` of frames.
    std::pair<float, float> TargetRange(Vintrel::Balance& limb, float seconds) {
        // Starting from the current angle keeps lo at or below hi even if no frame runs. The call
        // moves the game on, so a drag that should drive the limb has to be held down before it.
        float lo = limb.targetAngle, hi = lo;
        for (int i = 0; i < static_cast<int>(seconds / FrameDt); ++i) {
            Frame();
            lo = std::min(lo, limb.targetAngle);
            hi = std::max(hi, limb.targetAngle);
        }
        return {lo, hi};
    }
};

TEST_F(PlayerHandControllerTest, InitHangsTheClimberOnTheStartHoldAndAnnouncesIt) {
    std::vector<Vintrel::PlayerHandController*> spawned;
    // Subscribed before the scene loads, because the climber announces itself during loading and a
    // later subscriber would miss it.
    auto c = Vintrel::PlayerHandController::OnPlayerSpawned.Subscribe(
        [&](Vintrel::PlayerHandController* p) { spawned.push_back(p); });
    LoadClimbScene();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], climber);
    EXPECT_TRUE(climber->isActive);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0].hold, "Hold01");
    EXPECT_TRUE(grips[0].success);
    EXPECT_EQ(HeldBy(false), "Hold01");
    EXPECT_TRUE(climber->isRightTurn);  // the left hand holds, the right one swings
}

TEST_F(PlayerHandControllerTest, ADragToAHoldInReachGrabsItWithTheFreeHandAndTheHandsAlternate) {
    Hang();
    ASSERT_TRUE(SwingTo(HoldPosition("Hold02")));
    Frames(3);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_TRUE(grips[0].success);
    EXPECT_EQ(grips[0].hold, "Hold02");
    EXPECT_EQ(HeldBy(true), "Hold02");
    EXPECT_EQ(HeldBy(false), "");  // the other hand let go and swings next
    EXPECT_FALSE(climber->isRightTurn);
    // The limb being steered follows the turn: once the right hand holds, the left hand's body is
    // the one that swings.
    EXPECT_EQ(climber->currentLimb, climber->rbL);

    // Lets the body swing below its new hold before the next drag begins.
    Seconds(0.8f);
    ASSERT_TRUE(SwingTo(HoldPosition("Hold03")));
    Frames(3);
    ASSERT_EQ(grips.size(), 2u);
    EXPECT_EQ(grips[1].hold, "Hold03");
    EXPECT_EQ(HeldBy(false), "Hold03");
    EXPECT_EQ(HeldBy(true), "");
    EXPECT_TRUE(climber->isRightTurn);
    EXPECT_TRUE(Starts(climber->LastSoundName(), "grip"));

    auto trace = Trace("grip");
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0]["hold"], "Hold02");
    EXPECT_EQ(trace[1]["hold"], "Hold03");
    EXPECT_EQ(trace[1]["success"], true);
    // The trace and the event must tell of the same grab point; the tolerance leaves room for
    // rounding.
    EXPECT_NEAR(trace[1]["x"].get<float>(), grips[1].point.x, 1e-4f);
}

TEST_F(PlayerHandControllerTest, TheTraceTellsWhenTheSwingingHandComesWithinReachOfANewHold) {
    Hang();
    ASSERT_TRUE(SwingTo(HoldPosition("Hold02")));
    Frames(3);
    auto reach = Trace("reach");
    // Checked before the first element is read, since indexing an empty list would be undefined.
    ASSERT_FALSE(reach.empty());
    EXPECT_EQ(reach[0]["hold"], "Hold02");
    // The swing starts next to the hold it hangs from: that one is never reported.
    for (const auto& r : reach) EXPECT_NE(r["hold"], "Hold01");
    auto grip = Trace("grip");
    ASSERT_EQ(grip.size(), 1u);
    EXPECT_LE(reach[0]["t"].get<double>(), grip[0]["t"].get<double>()) << "reached before it was grabbed";
}

TEST_F(PlayerHandControllerTest, WhileDraggingTheHoldTheHandWouldTakeIsHighlightedAndTheRingGoesAfterTheGrab) {
    Hang();
    Engine::GameObject& ring = climber->grabHighlight->gameObject();
    EXPECT_FALSE(ring.activeSelf());
    // Steer towards Hold02 by hand, watching the highlight on the way.
    Vec2 target = HoldPosition("Hold02");
    Vec2 centre = Engine::Camera::main()->transform().position().xy();
    // The drag points from the holding hand to the target. The finger goes from 2.4 units on one
    // side of the screen centre to 2.4 on the other, which makes a drag 4.8 units long.
    Vec2 dir = (target - HoldingHand()).Normalized();
    Press(centre - dir * 2.4f);
    // The finger rests first so that the press counts as a hold and the moves after it aim,
    // instead of being taken for a flick.
    Seconds(0.32f);
    bool highlighted = false, wrongHold = false;
    // Sending the same finger point again keeps the drag held while frames pass. The loop stops at
    // the first highlighted frame, so the release below happens just as the hold comes within
    // reach; 300 rounds bound it if that never happens.
    for (int i = 0; i < 300 && !highlighted; ++i) {
        MoveTo(centre + dir * 2.4f);
        if (ring.activeSelf()) {
            highlighted = true;
            wrongHold = (climber->grabHighlight->position().xy() - target).Length() > 0.05f;
        }
    }
    ASSERT_TRUE(highlighted) << "the hand came within reach of Hold02 with no highlight";
    EXPECT_FALSE(wrongHold) << "the highlight sits on the hold's centre";
    // The ring has to promise only what a release would grab, so the hold must lie within the grab
    // radius of the free hand at this moment.
    EXPECT_LE(Hold("Hold02")->Distance(FreeHand()), climber->grabRadius);
    Release();
    Frames(2);
    EXPECT_FALSE(ring.activeSelf()) << "no drag, no highlight";
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0].hold, "Hold02");
    // The right hand was swinging, so its search ring is the one that appears, and the left one
    // stays off.
    Engine::GameObject& searched = climber->actualRight->gameObject();
    EXPECT_TRUE(searched.activeSelf()) << "the search ring shows where the hand searched";
    Seconds(0.3f);
    EXPECT_FALSE(searched.activeSelf()) << "and goes a moment later";
    EXPECT_FALSE(climber->actualLeft->gameObject().activeSelf());
}

TEST_F(PlayerHandControllerTest, AFastSwingLeavesATrailAndAHangingHandNone) {
    Hang();
    Seconds(1.0f);
    EXPECT_FALSE(climber->swingTrailR->emitting);
    EXPECT_FALSE(climber->swingTrailL->emitting);
    Vec2 centre = Engine::Camera::main()->transform().position().xy();
    Press(centre - Vec2{2.4f, 0});
    Seconds(0.32f);
    MoveTo(centre + Vec2{2.4f, 0});
    bool trail = false;
    // The hand is fast for only part of the swing, so each frame is looked at and the loop ends at
    // the first one with a trail. A single look at a fixed time could miss it.
    for (int i = 0; i < 120 && !trail; ++i) {
        Frame();
        trail = climber->swingTrailR->emitting;
    }
    EXPECT_TRUE(trail) << "a full drag swings the free hand fast enough for its trail";
    EXPECT_FALSE(climber->swingTrailL->emitting) << "the holding hand stays put";
    Release();
}

TEST_F(PlayerHandControllerTest, TheHandClosesOnTheHoldItGrabs) {
    Hang();
    ASSERT_TRUE(SwingTo(HoldPosition("Hold02")));
    // Time for the hand to be drawn from where it touched the hold to near its centre.
    Seconds(0.5f);
    EXPECT_LT((HandPoint(true) - HoldPosition("Hold02")).Length(), 0.35f);  // pulled onto the hold
    EXPECT_TRUE(climber->handRCloseGO->activeSelf());
    EXPECT_FALSE(climber->handROpenGO->activeSelf());
    EXPECT_TRUE(climber->handLOpenGO->activeSelf());
}

TEST_F(PlayerHandControllerTest, AReleaseWithNothingInReachIsOneMissAndAFallWithTheFallVoice) {
    Hang();
    Press({0, 0});
    Seconds(0.32f);
    // Ten even steps from the origin to (2.4, -1.0); step 5, for example, is at (1.2, -0.5). The
    // hand is steered down and to the right, where no hold is in reach.
    for (int i = 1; i <= 10; ++i) MoveTo(Vec2{0, 0} + Vec2{2.4f, -1.0f} * (static_cast<float>(i) / 10.0f));
    Seconds(0.8f);
    // Read before the release, because the miss must be reported where the hand was when the
    // finger lifted, and the hand falls away afterwards.
    Vec2 hand = FreeHand();
    Release();
    Frames(3);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_FALSE(grips[0].success);
    EXPECT_EQ(grips[0].hold, "");
    EXPECT_LT((grips[0].point - hand).Length(), 0.2f);
    EXPECT_TRUE(climber->isFreeFalling);
    EXPECT_EQ(HeldBy(false), "");
    EXPECT_EQ(HeldBy(true), "");
    EXPECT_TRUE(Starts(climber->LastSoundName(), "fall"));
    auto trace = Trace("grip");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["success"], false);
    // The trace writes a miss with a null hold, while the grips list shows it as an empty name.
    EXPECT_TRUE(trace[0]["hold"].is_null());

    Seconds(1.5f);  // down on the ground, far from every hold
    Tap({0, 2});    // a tap while falling there is a silent miss
    Seconds(0.3f);
    EXPECT_EQ(grips.size(), 1u);
}

TEST_F(PlayerHandControllerTest, InTheTutorialAMissIsSilentButStillFalls) {
    Hang(true);
    // Much the same downward swing to the right as in the miss test above, so the missing report
    // comes from the tutorial and not from a different move.
    SwingAlong({1, -0.4f}, 0.8f);
    Frames(3);
    EXPECT_TRUE(grips.empty());
    EXPECT_TRUE(climber->isFreeFalling);
    EXPECT_TRUE(Starts(climber->LastSoundName(), "fall"));
}

// One flick in screen pixels, where y grows downwards, so {0, 160} is a flick down and {0, -160}
// one up.
struct FlickCase {
    const char* name;
    Vec2 pixels;
    bool letsGo;
};

class PlayerHandControllerFlickTest : public PlayerHandControllerTest,
                                      public ::testing::WithParamInterface<FlickCase> {};

TEST_P(PlayerHandControllerFlickTest, ADownwardFlickLetsGoAndAnUpwardOneDoesNothing) {
    const FlickCase& c = GetParam();
    Hang();
    // Kept so that the upward case can show that no other sound was started.
    std::string soundBefore = climber->LastSoundName();
    Flick({0, 0}, c.pixels);
    Frames(4);
    EXPECT_EQ(climber->isFreeFalling, c.letsGo);
    EXPECT_EQ(HeldBy(false), c.letsGo ? "" : "Hold01");
    EXPECT_TRUE(grips.empty());  // letting go on purpose costs no grip
    if (c.letsGo)
        EXPECT_TRUE(Starts(climber->LastSoundName(), "fall"));
    else
        EXPECT_EQ(climber->LastSoundName(), soundBefore);
    EXPECT_FALSE(input->OnSwipeDown || input->OnSwipeUp);  // the climber took the flag
}

INSTANTIATE_TEST_SUITE_P(Flicks, PlayerHandControllerFlickTest,
                         ::testing::Values(FlickCase{"Down", {0, 160}, true}, FlickCase{"Up", {0, -160}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hold-free swing aims from the first touch, so its drop from the wall is a flick that lifts
// within the hold time (when the other mode would not be holding yet); any other drag aims.
struct HoldFreeFlickCase {
    // The frames field spreads the movement over that many frames, and stillFrames is how long the
    // finger then rests before it lifts.
    const char* name;
    Vec2 pixels;
    int frames, stillFrames;
    bool letsGo;
};

class PlayerHandControllerHoldFreeFlickTest : public PlayerHandControllerTest,
                                              public ::testing::WithParamInterface<HoldFreeFlickCase> {};

// Each case that must not let go differs from Down in one thing only: Up in direction, SlowDown in
// moving over 40 frames instead of 6, and the last in resting 40 frames before the lift. A wrong
// result therefore points at the condition that failed.
TEST_P(PlayerHandControllerHoldFreeFlickTest, OnlyAQuickFlickDownLetsGoOfTheWall) {
    const HoldFreeFlickCase& c = GetParam();
    Hang();
    // Switched on only after the climber hangs, so the start is the same as in the other mode.
    input->holdFree = true;
    Flick({0, 0}, c.pixels, c.frames, c.stillFrames);
    Frames(4);
    EXPECT_EQ(climber->isFreeFalling, c.letsGo);
    EXPECT_EQ(HeldBy(false), c.letsGo ? "" : "Hold01");
    EXPECT_TRUE(grips.empty()) << "neither a grab nor a miss";
    EXPECT_EQ(input->IsAiming(), !c.letsGo) << "a drag that is no flick keeps aiming";
    EXPECT_EQ(climber->isDragging, !c.letsGo);
    EXPECT_EQ(climber->letGoOnPurpose, c.letsGo);
    if (c.letsGo) {
        EXPECT_TRUE(Starts(climber->LastSoundName(), "fall"));
    }
    EXPECT_FALSE(input->OnLetGo) << "the climber took the flag";
}

INSTANTIATE_TEST_SUITE_P(
    Flicks, PlayerHandControllerHoldFreeFlickTest,
    ::testing::Values(HoldFreeFlickCase{"Down", {0, 160}, 6, 0, true}, HoldFreeFlickCase{"Up", {0, -160}, 6, 0, false},
                      HoldFreeFlickCase{"SlowDown", {0, 160}, 40, 0, false},
                      HoldFreeFlickCase{"DownThenHeldPastTheHoldTime", {0, 160}, 6, 40, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHandControllerTest, HoldFreeAFlickWhileAimingLetsGoToo) {
    Hang();
    input->holdFree = true;
    // In the other mode a tap while hanging does nothing. Here it leaves the aim on after the
    // finger has lifted, so the flick below is a second touch during a running aim.
    Tap({0, 0});  // starts aiming
    Frames(2);
    ASSERT_TRUE(input->IsAiming());
    ASSERT_TRUE(climber->isDragging);
    Flick({0, 0}, {0, 160});
    Frames(4);
    EXPECT_TRUE(climber->isFreeFalling);
    EXPECT_FALSE(input->IsAiming());
    EXPECT_FALSE(climber->isDragging);
    // Dropping on purpose must not count as releasing the aim, which would have reported a grab or
    // a miss.
    EXPECT_TRUE(grips.empty());
}

TEST_F(PlayerHandControllerTest, ATapWhileHangingDoesNothing) {
    Hang();
    Tap({0, 0});
    // Leaves time for a late reaction to show up before the checks.
    Seconds(0.3f);
    EXPECT_TRUE(grips.empty());
    EXPECT_FALSE(climber->isFreeFalling);
    EXPECT_EQ(HeldBy(false), "Hold01");
}

// States which falling hands get a hold placed right at them, and which hand must do the grabbing.
struct TapCase {
    const char* name;
    bool nearRight, nearLeft;
    bool grabsWithRight;
};

class PlayerHandControllerTapTest : public PlayerHandControllerTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(PlayerHandControllerTapTest, ATapWhileFallingGrabsTheNearestHandsHoldRightFirst) {
    const TapCase& c = GetParam();
    Hang();
    Flick({0, 0}, {0, 160});
    Frames(3);
    ASSERT_TRUE(climber->isFreeFalling);
    // The holds not under test go far away, each to its own spot, so that a hand can find only
    // Hold02 or Hold04.
    PlaceHold("Hold01", {20, 20});
    PlaceHold("Hold03", {24, 20});
    Vec2 right = HandPoint(true), left = HandPoint(false);
    // The hands must be well apart. Otherwise the right hand, which is served first, could reach
    // the hold placed at the left one and spoil the LeftOnly case.
    ASSERT_GT((right - left).Length(), 1.2f);
    PlaceHold("Hold02", c.nearRight ? right : Vec2{-20, 20});
    PlaceHold("Hold04", c.nearLeft ? left : Vec2{-24, 20});
    Frames(3);  // a physics step puts the holds where the queries see them
    Tap({0, 0});
    Frames(2);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_TRUE(grips[0].success);
    // With holds at both hands nearRight decides, so BothPrefersRight expects Hold02 in the right
    // hand and no grab by the left.
    EXPECT_EQ(grips[0].hold, c.nearRight ? "Hold02" : "Hold04");
    EXPECT_FALSE(climber->isFreeFalling);
    EXPECT_EQ(HeldBy(c.grabsWithRight), c.nearRight ? "Hold02" : "Hold04");
    EXPECT_EQ(climber->isRightTurn, !c.grabsWithRight);  // the other hand swings next
}

INSTANTIATE_TEST_SUITE_P(Hands, PlayerHandControllerTapTest,
                         ::testing::Values(TapCase{"RightOnly", true, false, true},
                                           TapCase{"LeftOnly", false, true, false},
                                           TapCase{"BothPrefersRight", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHandControllerTest, ACancelledDragGrabsNothing) {
    Hang();
    Press({0, 0});
    // Held long enough for the drag to begin; the cancel zone is expected to be active from then
    // on.
    Seconds(0.35f);
    Engine::GameObject* cancel = Engine::Scenes().GetActiveScene()->Find("Cancel");
    ASSERT_TRUE(cancel && cancel->activeInHierarchy());
    // The cancel zone sits at the top centre of the screen.
    Vec2 over = Engine::Camera::main()->ScreenToWorldPoint(Vec2{270, 80});
    // Six even steps carry the finger from the origin into the zone, so the release happens over
    // it.
    for (int i = 1; i <= 6; ++i) MoveTo(over * (static_cast<float>(i) / 6.0f));
    Release();
    Frames(4);
    EXPECT_TRUE(grips.empty());
    EXPECT_FALSE(climber->isDragging);
    EXPECT_FALSE(climber->isFreeFalling);
    // A cancelled drag must leave the swinging hand with normal gravity.
    EXPECT_EQ(climber->rbR->gravityScale(), 1.0f);
}

TEST_F(PlayerHandControllerTest, ATriggerHoldIsActivatedNotGrabbed) {
    Hang();
    std::vector<std::pair<Vintrel::TriggerType, std::string>> fired;
    auto c = Vintrel::Trigger::OnTriggerActive.Subscribe(
        [&](Vintrel::TriggerType t, std::string d) { fired.emplace_back(t, d); });
    // Hold02 is moved out of the way so that the tip hold is the only thing the swinging hand can
    // meet.
    PlaceHold("Hold02", {20, 20});
    PlaceHold("TipHold", {0.9f, -0.2f});
    Frames(3);
    ASSERT_TRUE(SwingTo({0.9f, -0.2f}));
    Frames(3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, Vintrel::TriggerType::tip);
    EXPECT_FALSE(fired[0].second.empty());
    EXPECT_TRUE(grips.empty());
    // A trigger takes up no hand: the left one still holds, the right one stays free, and it is
    // still the right one's turn.
    EXPECT_EQ(HeldBy(false), "Hold01");
    EXPECT_EQ(HeldBy(true), "");
    EXPECT_TRUE(climber->isRightTurn);
    EXPECT_FALSE(climber->isFreeFalling);
    ASSERT_TRUE(climber->trigger);
    EXPECT_EQ(climber->trigger->gameObject().name, "TipHold");
    auto trace = Trace("trigger");
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["kind"], "tip");
    // The trace must carry the same text that the subscribers received.
    EXPECT_EQ(trace[0]["data"], fired[0].second);
}

TEST_F(PlayerHandControllerTest, ASlipperyHoldLetsTheHandSlideAndOffItsEndReportsAMissAfterAFifthOfASecond) {
    Hang();
    PlaceHold("Hold02", {20, 20});
    PlaceHold("IceHold", {0.9f, -0.3f});
    Frames(3);
    // Aims 0.4 above the middle of the ice, which is at y = -0.3, so that the hand lands high and
    // has a stretch to slide down.
    ASSERT_TRUE(SwingTo({0.9f, 0.1f}, 0.4f));
    Frames(3);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0].hold, "IceHold");
    EXPECT_EQ(HeldBy(true), "SlideBody");  // pinned to the sliding body, not to the hold
    EXPECT_TRUE(climber->isSlipping);
    Engine::Rigidbody2D* slider = climber->frictionJointRb.Get();
    ASSERT_TRUE(slider && slider->gameObject().activeInHierarchy());
    // Taken at the start of the slide, to prove at the end that the hand really travelled down.
    float startY = slider->position().y;

    auto* sensor = slider->GetComponent<Engine::Collider2D>();
    auto* signal = slider->GetComponent<Vintrel::CollisionSignal>();
    double leftAt = -1, missAt = -1;  // the last time the sliding body left the ice, the miss
    auto watch = signal->OnPlayerSensed.Subscribe([&](bool entering, Engine::GameObject* other) {
        // Touching the ice again resets the time, so leftAt ends up as the last departure. A short
        // bounce off the ice therefore does not shift the measured delay.
        if (other->name == "IceHold") leftAt = entering ? -1 : Engine::Time().Time();
    });
    auto* ice = Hold("IceHold");
    // Runs until a second report arrives, the first being the grab of the ice; 600 frames bound
    // the wait.
    for (int i = 0; i < 600 && missAt < 0; ++i) {
        Frame();
        if (grips.size() > 1) missAt = Engine::Time().Time();
    }
    ASSERT_GE(leftAt, 0) << "the hand never slid off the ice";
    ASSERT_GE(missAt, 0) << "sliding off reported no miss";
    EXPECT_FALSE(grips[1].success);
    // The miss comes 0.2 s after the sliding body left the ice. The 0.05 s margin allows for both
    // times being read in whole frames or steps.
    EXPECT_NEAR(missAt - leftAt, 0.2, 0.05);
    EXPECT_FALSE(sensor->IsTouching(*ice));
    EXPECT_TRUE(climber->isFreeFalling);
    EXPECT_FALSE(climber->isSlipping);
    EXPECT_GT(startY - slider->position().y, 0.3f);
}

TEST_F(PlayerHandControllerTest, AHandSlidingDownOntoAnotherHoldTakesIt) {
    Hang();
    // Below the ice bar's end, where the climber's weight, hanging to the left, pulls the hand.
    PlaceHold("Hold02", {0.45f, -1.3f});
    PlaceHold("IceHold", {0.9f, -0.3f});
    Frames(3);
    ASSERT_TRUE(SwingTo({0.9f, 0.1f}, 0.4f));
    Frames(3);
    ASSERT_EQ(HeldBy(true), "SlideBody");
    Seconds(2.0f);
    ASSERT_EQ(grips.size(), 2u);
    EXPECT_TRUE(grips[1].success);
    EXPECT_EQ(grips[1].hold, "Hold02");
    EXPECT_EQ(HeldBy(true), "Hold02");  // the sliding hand took it
    EXPECT_FALSE(climber->isSlipping);
    EXPECT_FALSE(climber->isFreeFalling);
}

TEST_F(PlayerHandControllerTest, TheTorsosVerticalSpeedIsClampedBothWaysAndTheSidewaysSpeedKept) {
    LoadClimbScene();
    struct Case {
        Vec2 velocity;
        // The cases cover a fall that is too fast, a rise that is too fast, a speed just inside
        // the limit that must pass unchanged, and rest.
        float expectedY;
    } cases[] = {{{3, -35}, -20}, {{-2, 26}, 20}, {{1.5f, -19}, -19}, {{0, 0}, 0}};
    Engine::Rigidbody2D* torso = climber->bodyRb.Get();
    for (const Case& c : cases) {
        torso->SetVelocity(c.velocity);
        // Called directly, with no physics step before the checks, so gravity and the joints
        // cannot alter the speeds and they can be compared closely.
        climber->FixedUpdate();
        EXPECT_FLOAT_EQ(torso->velocity().y, c.expectedY) << c.velocity.y;
        EXPECT_FLOAT_EQ(torso->velocity().x, c.velocity.x);
    }
}

TEST_F(PlayerHandControllerTest, AClimberThrownDownSettlesAtTheClampedSpeed) {
    Hang();
    // With everything that could catch the climber switched off, the fall lasts for the whole
    // measurement.
    for (const char* ground : {"Ground", "PoolBank", "PoolFloor", "PoolWall", "Water"})
        Engine::Scenes().GetActiveScene()->Find(ground)->SetActive(false);
    Flick({0, 0}, {0, 160});
    Frames(3);
    ASSERT_TRUE(climber->isFreeFalling);
    for (auto* rb : climber->gameObject().GetComponentsInChildren<Engine::Rigidbody2D>()) {
        // Without drag the air cannot slow the fall, so it is the clamp that has to hold the speed
        // down. The limbs are thrown as well, so they do not hold the torso back at the start.
        rb->SetLinearDrag(0);
        rb->SetVelocity({0.5f, -40});  // thrown down hard, all of it
    }
    std::vector<float> speeds;
    for (int i = 0; i < 240; ++i) {
        Frame();
        // Only frames that ran a physics step are sampled, as the others would repeat the last
        // speed. The sign is turned so that falling counts as positive.
        if (Engine::Loop().StepsLastFrame() > 0) speeds.push_back(-climber->bodyRb->velocity().y);
    }
    // The maximum below skips the first 40 samples, in which the throw dies down; more than 50
    // leaves at least 11 to look at.
    ASSERT_GT(speeds.size(), 50u);
    EXPECT_LT(speeds.front(), 40.0f);  // the clamp acts from the first step
    float late = *std::max_element(speeds.begin() + 40, speeds.end());
    // The limbs are not clamped and tug at the torso through the joints, so it runs a little over.
    EXPECT_LE(late, 21.0f);
    EXPECT_GT(late, 19.0f);
}

TEST_F(PlayerHandControllerTest, LandingOnGroundSwitchesToGroundSpringsAndASidewaysDragWalks) {
    Hang();
    Flick({0, 0}, {0, 160});
    Seconds(2.0f);
    EXPECT_TRUE(climber->groundModeOn);
    EXPECT_TRUE(climber->once);
    for (auto& j : climber->joints) {
        EXPECT_EQ(j->springConstant, climber->groundSpringConstant);
        EXPECT_EQ(j->maxTorque, climber->groundSpringTorque);
    }
    // Walking on the ground uses the same force multiplier as being in the water.
    EXPECT_EQ(climber->forceMultiplier, climber->waterForceMultiplier);
    Press({1.5f, -2});
    Seconds(0.32f);
    // The finger keeps its height and moves left in steps of 0.4, from x = 1.5 to 1.5 - 4.0 =
    // -2.5, so the drag is purely sideways.
    for (int i = 1; i <= 10; ++i) MoveTo({1.5f - 0.4f * i, -2});
    Seconds(0.2f);
    EXPECT_TRUE(climber->animator->GetBool("walk"));
    EXPECT_TRUE(climber->animator->IsInState("walk"));
    // The legs stride while the walk lasts and stand straight again after it.
    Vintrel::Balance* leg = Limb("LeftLeg");
    ASSERT_NE(leg, nullptr);
    float rest = 0;  // the template's rest angle of the leg
    // The finger is still down, so the walk goes on while the range is measured. The leg must pass
    // 15 on both sides of its rest angle, which a leg leaning to one side would not do.
    auto [lo, hi] = TargetRange(*leg, 0.6f);
    EXPECT_LT(lo, rest - 15);
    EXPECT_GT(hi, rest + 15);
    Release();
    Frames(3);
    EXPECT_FALSE(climber->animator->GetBool("walk"));
    EXPECT_FLOAT_EQ(leg->targetAngle, rest);
}

}  // namespace

namespace {

TEST_F(PlayerHandControllerTest, DroppedIntoThePondTheClimberStandsInWaterAndASidewaysDragSwims) {
    Hang();
    // Moves the hold from x = -0.6 to 2.6 in 240 small steps, each about 0.013 wide, so that the
    // hanging climber is carried along and not jerked.
    for (int i = 1; i <= 240; ++i)
        PlaceHold("Hold01", Vec2{-0.6f, -0.9f} + Vec2{3.2f, 0} * (static_cast<float>(i) / 240.0f));
    Seconds(2.5f);  // carried over the pond, slowly, and left to stop swinging
    // Makes sure that the torso hangs over the pond before the drop. Otherwise a failed water
    // check further down could just mean that the climber landed on the bank.
    ASSERT_GT(climber->bodyRb->position().x, 1.7f);
    ASSERT_LT(climber->bodyRb->position().x, 2.8f);
    Flick({0, 0}, {0, 160});
    Seconds(2.5f);
    EXPECT_TRUE(climber->isInWater);
    EXPECT_TRUE(climber->groundModeOn);  // the water counts as ground to stand and swim in
    EXPECT_EQ(climber->forceMultiplier, climber->waterForceMultiplier);
    Press({1.5f, -2});
    Seconds(0.32f);
    for (int i = 1; i <= 10; ++i) MoveTo({1.5f - 0.4f * i, -2});
    Seconds(0.2f);
    EXPECT_TRUE(climber->animator->IsInState("swim"));
    // Swimming has its own animator state, and the walk flag stays off although the drag is the
    // same as the one that walks on the ground.
    EXPECT_FALSE(climber->animator->GetBool("walk"));
    // The arms stroke about their rest angle while swimming.
    Vintrel::Balance* arm = Limb("RightArm");
    ASSERT_NE(arm, nullptr);
    // With the rest angle at 270, the stroke has to go below 230 and above 310 within 0.9 s.
    auto [lo, hi] = TargetRange(*arm, 0.9f);
    EXPECT_LT(lo, 270 - 40);
    EXPECT_GT(hi, 270 + 40);
    Release();
    Frames(3);
    // Once the finger lifts, the target must return to rest, so the arm does not stay stuck in the
    // middle of a stroke.
    EXPECT_FLOAT_EQ(arm->targetAngle, 270);
}

}  // namespace
