// The hold-free swing: a touch starts aiming at once, the finger's drags aim the hand and the aim
// stays when the finger lifts, a tap lets go. The stored climb of the first level, retold in
// those gestures, still finishes it, played through the pointer path as a player would.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Prefs.h"
#include "engine/time/Clock.h"
#include "gameplay/DragInput.h"
#include "gameplay/LevelManager.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchFeed.h"
#include "support/LevelFixture.h"

using namespace Vintrel;
using Kind = Engine::ScriptAction::Kind;

namespace {

constexpr double FrameSeconds = 1.0 / 120.0;

Engine::ScriptAction Action(Kind kind, double at, Engine::Vec2 point) {
    Engine::ScriptAction a;
    a.kind = kind;
    a.at = at;
    a.point = point;
    return a;
}

/// Each press-hold-drag-release of a stored climb as the hold-free gestures: the touch lands when
/// the hold would have started, the same drag follows, the finger lifts, and a tap where the
/// finger last was lets go.
std::vector<Engine::ScriptAction> HoldFreeGestures(const std::vector<Engine::ScriptAction>& climb, float holdTime) {
    std::vector<Engine::ScriptAction> out;
    for (size_t k = 0; k < climb.size(); ++k) {
        if (climb[k].kind != Kind::Press) continue;
        size_t end = k + 1;
        while (end < climb.size() && climb[end].kind == Kind::Move) ++end;
        double aimAt = climb[k].at + std::floor(holdTime / FrameSeconds + 0.5) * FrameSeconds;
        if (k + 1 < end) aimAt = std::min(aimAt, climb[k + 1].at - FrameSeconds);
        out.push_back(Action(Kind::Press, aimAt, climb[k].point));
        Engine::Vec2 finger = climb[k].point;
        double last = aimAt;
        for (size_t m = k + 1; m < end; ++m) {
            out.push_back(climb[m]);
            finger = climb[m].point;
            last = climb[m].at;
        }
        double letGo = end < climb.size() ? climb[end].at : last + 2 * FrameSeconds;
        // The letting-go tap ends on the frame the stored release came.
        double lift = std::max(last, letGo - 2 * FrameSeconds);
        out.push_back(Action(Kind::Release, lift, finger));
        out.push_back(Action(Kind::Press, lift + FrameSeconds, finger));
        out.push_back(Action(Kind::Release, lift + 2 * FrameSeconds, finger));
        k = end;
    }
    return out;
}

class HoldFreeSwingTest : public TestSupport::LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HoldFreeSwingTest, TheStoredClimbToldInTapsFinishesTheLevel) {
    int index = GetParam();
    std::string error;
    auto climb = LevelSolution::Load(index, &error);
    ASSERT_TRUE(climb) << error;
    DragInput::SetHoldFreePreferred(true);
    OpenLevel(index);
    DragInput* input = manager->dragInput.Get();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->holdFree) << "the player's choice reaches the level's input";
    auto gestures = HoldFreeGestures(*climb, input->holdTime);
    double last = gestures.back().at;
    TouchFeed::Get().Play(std::move(gestures), manager->SetUpRealTime());
    while (!manager->Won() && !manager->Lost() &&
           Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() < last + 10)
        Frame();
    EXPECT_TRUE(manager->Won()) << "level " << index << " was not finished with taps; lost " << manager->Lost()
                                << " misses " << manager->Misses() << " after "
                                << Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() << " s of " << last;
}

// The first level of the list ("Level 1" in level select, the tutorial climb).
INSTANTIATE_TEST_SUITE_P(FirstLevel, HoldFreeSwingTest, ::testing::Values(0));

class HoldFreeInputTest : public TestSupport::LevelFixture {};

TEST_F(HoldFreeInputTest, ATouchAimsALiftKeepsTheAimAndATapLetsGo) {
    DragInput::SetHoldFreePreferred(true);
    OpenLevel(1);
    DragInput* input = manager->dragInput.Get();
    ASSERT_TRUE(input->holdFree);
    double t0 = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() + 0.05;
    TouchFeed::Get().Play({Action(Kind::Press, t0, {270, 700}), Action(Kind::Move, t0 + 0.05, {300, 500}),
                           Action(Kind::Move, t0 + 0.1, {330, 420}), Action(Kind::Release, t0 + 0.15, {330, 420})},
                          manager->SetUpRealTime());
    Seconds(0.12);
    EXPECT_TRUE(input->IsAiming()) << "the touch aims at once, with no hold";
    Seconds(0.3);
    EXPECT_TRUE(input->IsAiming()) << "lifting the finger keeps the aim";
    EXPECT_GT(input->GetDistance(), 0.5f);
    EXPECT_FALSE(input->IsDragEnd());
    double t1 = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime() + 0.02;
    TouchFeed::Get().Play({Action(Kind::Press, t1, {100, 850}), Action(Kind::Release, t1 + 0.02, {100, 850})},
                          manager->SetUpRealTime());
    Seconds(0.1);
    EXPECT_FALSE(input->IsAiming()) << "a tap lets go";
    EXPECT_TRUE(input->IsDragEnd());
}

TEST_F(HoldFreeInputTest, PressHoldDragStaysTheDefault) {
    OpenLevel(1);
    EXPECT_FALSE(manager->dragInput->holdFree);
    EXPECT_FALSE(DragInput::HoldFreePreferred());
}

}  // namespace
