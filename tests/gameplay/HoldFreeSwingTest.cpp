// The hold-free swing: a touch starts aiming at once, the finger's drags aim the hand and the aim
// stays when the finger lifts, a tap lets go. Every shipped level's stored climb, retold in those
// gestures, still finishes it, played through the pointer path as a player would.
#include <gtest/gtest.h>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "gameplay/DragInput.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchFeed.h"
#include "support/LevelFixture.h"

using namespace Vintrel;
using Kind = Engine::ScriptAction::Kind;

namespace {

// Fills in the kind, time and point and leaves the other fields at their defaults; a test that
// wants a drawn-out move sets over itself.
Engine::ScriptAction Action(Kind kind, double at, Engine::Vec2 point) {
    Engine::ScriptAction a;
    a.kind = kind;
    a.at = at;
    a.point = point;
    return a;
}

// Takes the level numbers from the shipped table, so a level added there gets its own test. The
// test framework calls this while registering tests, before a fixture has been set up, so it must
// not rely on one.
std::vector<int> ShippedLevels() {
    LevelsDetails table;
    Engine::FromJsonInPlace(*Engine::Assets::LoadJson("tables/levels.json"), table);
    std::vector<int> out;
    for (const LevelInfo& info : table.levels) out.push_back(info.levelIndex);
    return out;
}

class HoldFreeSwingTest : public TestSupport::LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HoldFreeSwingTest, TheStoredClimbToldInTapsFinishesTheLevel) {
    int index = GetParam();
    std::string error;
    auto climb = LevelSolution::Load(index, &error);
    ASSERT_TRUE(climb) << error;
    // The preference is set before the level opens, because the level's input takes it over at
    // that point, as the holdFree check confirms.
    DragInput::SetHoldFreePreferred(true);
    // As a returning player: a miss would cost a grip.
    OpenLevel(index, [](PlayerData& p) { p.Tutorial = false; });
    DragInput* input = manager->dragInput.Get();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->holdFree) << "the player's choice reaches the level's input";
    // The conversion needs the hold time because the stored climb was made with press, hold and
    // drag, while the taps start aiming at once.
    LevelSolution::HoldFreeClimb gestures = LevelSolution::HoldFreeGestures(*climb, input->holdTime);
    ASSERT_FALSE(gestures.actions.empty());
    // Read now, since the actions are moved into the feed on the next line.
    double last = gestures.actions.back().at;
    TouchFeed::Get().Play(std::move(gestures.actions), manager->SetUpRealTime(), std::move(gestures.anchors));
    // Ends on a win, a loss, or 10 seconds after the last gesture, so a climb that gets stuck
    // fails the check below instead of looping forever.
    while (!manager->Won() && !manager->Lost() &&
           Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() < last + 10)
        Frame();
    EXPECT_TRUE(manager->Won()) << "level " << index << " was not finished with taps; lost " << manager->Lost()
                                << " misses " << manager->Misses() << " after "
                                << Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() << " s of " << last;
    EXPECT_EQ(manager->Misses(), 0) << "the taps give the stored climb, which is clean";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HoldFreeSwingTest, ::testing::ValuesIn(ShippedLevels()));

TEST(HoldFreeGesturesTest, TheTapLetsGoInTheFrameOfTheStoredRelease) {
    constexpr double Frame = 1.0 / 120.0;
    // Finger still long before the release, and a finger that moved in the frame before it.
    for (double lastMove : {3.0, 4.0 - Frame}) {
        // The stored release carries no point of its own, so the tap has to take its place from
        // the last move, at (310, 390).
        std::vector<Engine::ScriptAction> climb = {Action(Kind::Press, 2.0, {100, 800}),
                                                   Action(Kind::Move, 2.5, {300, 400}),
                                                   Action(Kind::Move, lastMove, {310, 390}),
                                                   Action(Kind::Release, 4.0, {})};
        LevelSolution::HoldFreeClimb taps = LevelSolution::HoldFreeGestures(climb, 0.3f);
        // Four stored actions become six: the touch, the two drags and the lift, then the press
        // and release of the tap that lets go.
        ASSERT_EQ(taps.actions.size(), 6u) << "touch, two drags, lift, tap";
        const auto& a = taps.actions;
        EXPECT_EQ(a[0].kind, Kind::Press);
        // The touch has to come before the first drag at 2.5 seconds, or that drag would have
        // nothing to move.
        EXPECT_LT(a[0].at, 2.5);
        EXPECT_EQ(a[3].kind, Kind::Release);
        EXPECT_GE(a[3].at, lastMove) << "the finger lifts after its last drag";
        EXPECT_EQ(a[4].kind, Kind::Press);
        EXPECT_EQ(a[5].kind, Kind::Release);
        // The order around the tap is lift, press, release. Equal times are allowed, because when
        // the last drag is one frame before the release there is little room left.
        EXPECT_GE(a[4].at, a[3].at);
        EXPECT_LE(a[4].at, a[5].at);
        EXPECT_DOUBLE_EQ(a[5].at, 4.0) << "the tap lets go when the held finger did";
        EXPECT_EQ(a[4].point, (Engine::Vec2{310, 390})) << "tapped where the finger was";
        // One press in the climb gives one anchor, tied to the time of that stored press, 2.0.
        ASSERT_EQ(taps.anchors.size(), 1u);
        EXPECT_DOUBLE_EQ(taps.anchors[0].capturedAt, 2.0) << "the touch keeps the press's world point";
    }
}

class HoldFreeInputTest : public TestSupport::LevelFixture {};

TEST_F(HoldFreeInputTest, ATouchAimsALiftKeepsTheAimAndATapLetsGo) {
    DragInput::SetHoldFreePreferred(true);
    OpenLevel(1);
    DragInput* input = manager->dragInput.Get();
    ASSERT_TRUE(input->holdFree);
    // Starts 0.05 seconds ahead, so the press is still to come when the feed begins.
    double t0 = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() + 0.05;
    TouchFeed::Get().Play({Action(Kind::Press, t0, {270, 700}), Action(Kind::Move, t0 + 0.05, {300, 500}),
                           Action(Kind::Move, t0 + 0.1, {330, 420}), Action(Kind::Release, t0 + 0.15, {330, 420})},
                          manager->SetUpRealTime());
    // The clock now stands about 0.07 seconds after the press, with the first drag played and the
    // lift at 0.15 still ahead. The next wait goes well past that lift.
    Seconds(0.12);
    EXPECT_TRUE(input->IsAiming()) << "the touch aims at once, with no hold";
    Seconds(0.3);
    EXPECT_TRUE(input->IsAiming()) << "lifting the finger keeps the aim";
    EXPECT_GT(input->GetDistance(), 0.5f);
    EXPECT_FALSE(input->IsDragEnd());
    double t1 = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() + 0.02;
    // The tap lies far from the drag, showing that it lets go wherever it lands. Press and release
    // are both over within 0.04 seconds, inside the wait that follows.
    TouchFeed::Get().Play({Action(Kind::Press, t1, {100, 850}), Action(Kind::Release, t1 + 0.02, {100, 850})},
                          manager->SetUpRealTime());
    Seconds(0.1);
    EXPECT_FALSE(input->IsAiming()) << "a tap lets go";
    EXPECT_TRUE(input->IsDragEnd());
}

// The same drop is tried in the tutorial and as a returning player, since a miss is treated
// differently in the two.
struct FlickDropCase {
    const char* name;
    int level;
    bool tutorial;
};

class HoldFreeFlickDropTest : public TestSupport::LevelFixture, public ::testing::WithParamInterface<FlickDropCase> {};

TEST_P(HoldFreeFlickDropTest, AFlickDownDropsFromTheWallAndIsNoMiss) {
    const FlickDropCase& c = GetParam();
    DragInput::SetHoldFreePreferred(true);
    OpenLevel(c.level, [&](PlayerData& p) { p.Tutorial = c.tutorial; });
    PlayerHandController* climber = manager->player.Get();
    ASSERT_NE(climber, nullptr);
    ASSERT_EQ(climber->isTutorial, c.tutorial);
    // Gives the climber time to hang still, so a fall seen later comes from the flick.
    Seconds(0.5);
    ASSERT_FALSE(climber->isFreeFalling);
    // Drops the records made while the level opened, so the search at the end sees only what the
    // flick caused.
    Engine::Trace::ClearRecords();
    double t0 = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() + 0.02;
    // The finger travels 260 pixels straight down in 0.05 seconds, which makes it a flick rather
    // than an aiming drag.
    Engine::ScriptAction down = Action(Kind::Move, t0 + 0.02, {270, 820});
    down.over = 0.05;
    TouchFeed::Get().Play({Action(Kind::Press, t0, {270, 560}), down, Action(Kind::Release, t0 + 0.1, {270, 820})},
                          manager->SetUpRealTime());
    // The gesture is over about 0.12 seconds in; the remaining time is for a late grab or miss
    // effect to show itself.
    Seconds(0.6);
    EXPECT_TRUE(climber->isFreeFalling) << "the flick let go of the wall";
    EXPECT_FALSE(manager->dragInput->IsAiming());
    EXPECT_EQ(manager->Misses(), 0) << "dropping on purpose costs no grip";
    for (const Engine::Json& r : Engine::Trace::Records()) {
        // Records differ in their fields, so each lookup supplies a fallback instead of failing on
        // a missing key.
        EXPECT_FALSE(r.value("type", "") == "juice" && r.value("effect", "") == "miss") << "no miss effects";
        EXPECT_FALSE(r.value("type", "") == "grip") << "nothing was grabbed";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HoldFreeFlickDropTest,
                         ::testing::Values(FlickDropCase{"Tutorial", 0, true}, FlickDropCase{"Returning", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldFreeInputTest, PressHoldDragStaysTheDefault) {
    // The preference is deliberately left alone here, so a choice carried over from another test
    // would make this one fail.
    OpenLevel(1);
    EXPECT_FALSE(manager->dragInput->holdFree);
    EXPECT_FALSE(DragInput::HoldFreePreferred());
}

}  // namespace
