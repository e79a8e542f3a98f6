/*
 * Follows single tweens from creation through delay, passes and completion to their death, and
 * checks values, callback counts and handles at each stage. Most tests move the fixture's value
 * with a linear tween, advance whole frames with Run, and compare against a position worked out
 * from the elapsed time. Handles are checked as well as values, because a tween normally dies on
 * completion and a handle to it must then turn false. Later tests call back into the manager from
 * inside callbacks, and the last one checks that memory taken over from a dead tween carries
 * nothing across.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

using TweenCore = TestSupport::TweenTest;

// One loop type with the results expected of three passes from 0 to 10, each 0.5 s long.
struct LoopCase {
    const char* name;
    LoopType type;
    std::vector<float> atPassEnds;  // value seen by OnStepComplete, pass by pass
    float partWayIntoPassTwo;       // 0.125 s into the second pass of 0.5 s
    // The value left behind once the tween has died.
    float final;
};

class TweenLoops : public TestSupport::TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ReachTheRightValuesAtPassEnds) {
    const LoopCase& c = GetParam();
    std::vector<float> seen;
    std::vector<int> passes;
    int completions = 0;
    // The step callback uses h by reference. That works because callbacks run during a later
    // frame, when h has been assigned, and not while the chain is being built.
    TweenHandle h = Number(10, 0.5f)
                        ->SetLoops(3, c.type)
                        ->OnStepComplete([&] {
                            seen.push_back(value);
                            // The pass that just ended is already counted when the callback runs,
                            // so the first call sees 1.
                            passes.push_back(h->CompletedLoops());
                        })
                        ->OnComplete([&] { ++completions; });
    // This is 0.125 s into pass two, a quarter of it: Restart gives 2.5, Yoyo 10 - 2.5 = 7.5, and
    // Incremental 10 + 2.5 = 12.5.
    Run(0.625);
    EXPECT_FLOAT_EQ(value, c.partWayIntoPassTwo);
    EXPECT_EQ(seen.size(), 1u);
    // Reaches 1.625 s, past the end at 1.5, so a surplus step or completion would show in the
    // counts.
    Run(1.0);
    EXPECT_EQ(seen, c.atPassEnds);
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(value, c.final);
    EXPECT_FALSE(h) << "auto-killed after the last pass";
}

// The lambda turns each case's name into the test's suffix, so the names must be unique and valid
// in a test name.
INSTANTIATE_TEST_SUITE_P(Tween, TweenLoops,
                         ::testing::Values(LoopCase{"Restart", LoopType::Restart, {10, 10, 10}, 2.5f, 10},
                                           LoopCase{"Yoyo", LoopType::Yoyo, {10, 0, 10}, 7.5f, 10},
                                           LoopCase{"Incremental", LoopType::Incremental, {10, 20, 30}, 12.5f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenCore, EndlessLoopsStepButNeverComplete) {
    int steps = 0, completions = 0;
    // A loop count of -1 repeats without end: 10 s of 0.25 s passes make 40 steps.
    TweenHandle h = Number(1, 0.25f)->SetLoops(-1, LoopType::Yoyo)->OnStepComplete([&] { ++steps; })->OnComplete([&] {
        ++completions;
    });
    Run(10);
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h->IsPlaying());
    EXPECT_FLOAT_EQ(value, 0) << "an even number of yoyo passes ends at the start";
}

TEST_F(TweenCore, OneLongFrameCrossesSeveralPasses) {
    std::vector<float> seen;
    Number(10, 0.1f)->SetLoops(5, LoopType::Incremental)->OnStepComplete([&] { seen.push_back(value); });
    // The frame spans 3.125 passes. Each boundary gets its own callback with the value at that
    // pass's end, then the remaining 0.0125 s adds 10 * 0.125 = 1.25 to 30.
    StepFrames(1, 0.3125f);  // 3 passes and a quarter
    EXPECT_EQ(seen, (std::vector<float>{10, 20, 30}));
    // A tolerance is needed because 0.1 has no exact binary form.
    EXPECT_NEAR(value, 31.25f, 1e-3f);
}

TEST_F(TweenCore, DelayWaitsAndTheStartValueIsReadAfterIt) {
    value = 3;
    Number(10, 1)->SetDelay(0.5f);
    Run(0.25);
    EXPECT_EQ(value, 3);
    value = 4;  // changed during the delay: the tween starts from here
    // One second in all, so 0.5 s past the delay: 4 + (10 - 4) * 0.5 = 7. Starting from the 3 seen
    // at creation would give 6.5.
    Run(0.75);
    EXPECT_FLOAT_EQ(value, 7);
    Run(0.5);
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenCore, TheFrameThatEndsTheDelayAlsoPlays) {
    Number(10, 1)->SetDelay(0.25f);
    // The delay uses up 0.25 s and the remaining 0.0625 s moves the value, 10 * 0.0625 = 0.625,
    // rather than being lost until the next frame.
    StepFrames(1, 0.3125f);  // (frames are cut to 1/3 s)
    EXPECT_FLOAT_EQ(value, 0.625f);
}

TEST_F(TweenCore, DefaultEaseIsOutQuad) {
    // Built without the fixture's helper, which would set a linear ease. OutQuad at half time is 1
    // - 0.5 * 0.5 = 0.75.
    TweenHandle h = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1, 1);
    EXPECT_EQ(h->GetEase(), Ease::OutQuad);
    Run(0.5);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenCore, RelativeEndCountsFromTheStart) {
    value = 5;
    // The 3 is added to the start of 5; taken as an absolute end it would give 3.
    Number(3, 0.5f)->SetRelative();
    Run(1);
    EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenCore, PlayBackwardsAfterCompletionWhenNotAutoKilled) {
    int completions = 0;
    TweenHandle h = Number(10, 0.5f)->SetAutoKill(false)->OnComplete([&] { ++completions; });
    // Runs 0.25 s longer than the tween. That surplus must not be stored, or the way back would
    // start late.
    Run(0.75);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->IsComplete());
    EXPECT_FALSE(h->IsPlaying());
    EXPECT_FLOAT_EQ(value, 10);

    h->PlayBackwards();
    EXPECT_TRUE(h->IsPlaying());
    Run(0.125);
    // Going back 0.125 s from the end at 0.5 leaves 0.375 / 0.5 * 10 = 7.5.
    EXPECT_FLOAT_EQ(value, 7.5f);
    Run(1);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(h->IsPlaying()) << "stops once rewound";
    EXPECT_TRUE(h->IsActive());
    EXPECT_EQ(completions, 1) << "running backwards calls nothing";

    h->PlayForward();
    Run(0.5);
    EXPECT_FLOAT_EQ(value, 10);
    // Completing again after a rewind counts as a new completion.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(h) << "still kept";
}

TEST_F(TweenCore, AutoKilledOnCompletionByDefault) {
    TweenHandle h = Number(10, 0.5f);
    Run(0.5);
    EXPECT_FALSE(h);
    // The tween leaves the count on the very frame it completes.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenCore, RestartGoesBackToTheStartAndWaitsTheDelayAgain) {
    TweenHandle h = Number(10, 0.5f)->SetDelay(0.25f)->SetAutoKill(false);
    Run(1);
    EXPECT_FLOAT_EQ(value, 10);
    // The value is written back to the start inside the call, before another frame runs.
    h->Restart();
    EXPECT_FLOAT_EQ(value, 0) << "rewound at once";
    Run(0.25);
    EXPECT_FLOAT_EQ(value, 0);
    Run(0.25);
    EXPECT_FLOAT_EQ(value, 5);
    // Passing false skips the delay. With the delay, the next 0.25 s would be spent waiting and
    // the value would still be 0.
    h->Restart(false);
    Run(0.25);
    EXPECT_FLOAT_EQ(value, 5) << "no delay this time";
}

TEST_F(TweenCore, PauseHoldsAndPlayResumes) {
    TweenHandle h = Number(10, 1);
    Run(0.25);
    h->Pause();
    EXPECT_FALSE(h->IsPlaying());
    // Time spent paused is dropped, so the tween resumes from 2.5 rather than jumping ahead.
    Run(1);
    EXPECT_FLOAT_EQ(value, 2.5f);
    h->Play();
    Run(0.25);
    EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenCore, CompleteJumpsToTheEndAndCallsOnlyOnComplete) {
    int steps = 0, completions = 0;
    TweenHandle h = Number(10, 1)->SetLoops(3)->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++completions; });
    Run(0.25);
    // Skips the rest of the first pass and the two after it. No pass end is reported for the
    // skipped ones, and default auto-kill still applies afterwards.
    h->Complete();
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(h);
}

TEST_F(TweenCore, CompleteBeforeTheFirstFrameStillReadsTheStart) {
    value = 4;
    // Nothing has run, so completing must read the start of 4 itself, despite the pending delay,
    // before it can add the relative 10.
    Number(10, 1)->SetDelay(1)->SetRelative()->Complete();
    EXPECT_FLOAT_EQ(value, 14);
}

TEST_F(TweenCore, DeadHandlesDoNothingAndNeverReachANewTween) {
    TweenHandle old = Number(10, 1);
    old->Kill();
    EXPECT_FALSE(old);
    Run(0.5);  // the killed tween is freed and its slot may be reused
    EXPECT_EQ(value, 0);

    float other = 0;
    // A handle must identify one tween and not just its place in storage, or the old handle would
    // come alive again and steer this new tween.
    TweenHandle fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    EXPECT_FALSE(old);
    EXPECT_NE(old, fresh);
    // Every call through the dead handle is ignored, chained or not.
    old->SetEase(Ease::InBack)->SetLoops(3)->OnComplete([] { FAIL(); })->Play()->Restart()->Complete();
    // Even a kill that asks for completion must not reach the callback chained through the dead
    // handle, which would fail the test.
    old->Kill(true);
    EXPECT_FALSE(old->IsActive());
    EXPECT_FALSE(old->IsPlaying());
    EXPECT_TRUE(fresh->IsPlaying());
    EXPECT_EQ(fresh->GetEase(), Ease::OutQuad);
    // A default-made handle behaves like a dead one: calls can be chained on it and do nothing.
    TweenHandle empty;
    empty->Pause()->Kill();
    EXPECT_FALSE(empty);
}

TEST_F(TweenCore, KillWithCompleteCallsOnComplete) {
    struct Case {
        bool complete;
        float value;
        int completions;
    } cases[] = {{false, 2.5f, 0}, {true, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        // The value is shared by both cases, so it is put back before the next tween reads its
        // start.
        value = 0;
        int completions = 0;
        TweenHandle h = Number(10, 1)->OnComplete([&] { ++completions; });
        Run(0.25);
        h->Kill(c.complete);
        // Runs on after the kill to show that the value stays where the kill left it.
        Run(0.5);
        EXPECT_FALSE(h);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenCore, CallbacksMayKillOtherTweensAndThemselves) {
    float a = 0, b = 0, c = 0;
    TweenHandle later;
    int aCompletions = 0;
    // The first tween in the pass kills one that has not run yet this frame, itself, and makes a new one.
    TweenHandle first =
        Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 0.25f)
            ->SetEase(Ease::Linear)
            ->SetLoops(4)
            ->OnStepComplete([&] {
                Tweens::Kill("victim");
                // The callback goes on using its captures after this line, so killing the tween
                // must not destroy the callback while it is still running.
                first->Kill();
                later = Tweens::To([&] { return c; }, [&](float v) { c = v; }, 1, 0.25f)->SetEase(Ease::Linear);
            })
            ->OnComplete([&] { ++aCompletions; });
    TweenHandle victim =
        Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 1)->SetEase(Ease::Linear)->SetId("victim");
    // The victim was made second and has had 15 of the 16 frames when the first tween's pass ends,
    // hence 15/64.
    Run(0.25);
    EXPECT_FALSE(first);
    EXPECT_FALSE(victim);
    EXPECT_FLOAT_EQ(b, 0.25f - Frame) << "killed before its update in the same frame";
    EXPECT_TRUE(later);
    EXPECT_EQ(c, 0) << "a tween made during the pass starts in the next one";
    Run(0.25);
    EXPECT_FLOAT_EQ(c, 1);
    // Killing at the end of pass one of four is no completion, and a keeps the 1 that pass had
    // reached.
    EXPECT_EQ(aCompletions, 0);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenCore, KillAllFromACallbackIsSafe) {
    std::vector<float> values(5, 0);
    // The index is captured by value because each tween outlives its loop step, and the vector
    // must not be resized while references to it are in use.
    for (size_t i = 0; i < values.size(); ++i)
        Tweens::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1, 1)
            ->SetEase(Ease::Linear)
            ->OnStepComplete([] { Tweens::KillAll(true); });
    // This tween ends at 0.5 while the others are halfway. Its callback kills every active tween
    // in the middle of the manager's pass, itself included, and the others must jump to 1.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.5f)->OnComplete([] { Tweens::KillAll(true); });
    Run(0.5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    for (float v : values) EXPECT_FLOAT_EQ(v, 1) << "killed with completion";
}

TEST_F(TweenCore, OnCompleteMayRestartItsOwnTween) {
    int completions = 0;
    TweenHandle h = Number(10, 0.5f);
    h->OnComplete([&] {
        // The first two completions restart the tween and the third does not, so auto-kill has to
        // be decided after the callback has returned.
        if (++completions < 3) h->Restart();
    });
    Run(0.75);
    EXPECT_TRUE(h) << "a restart in OnComplete keeps it alive";
    EXPECT_FLOAT_EQ(value, 5);
    // Completions fall at 0.5, 1.0 and 1.5 s, and this run ends at 1.75.
    Run(1);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(h);
}

TEST_F(TweenCore, AutoPlayOffWaitsForPlay) {
    // Must be set before the tween is made. The half second spent waiting for Play does not count
    // towards its elapsed time.
    Tweens::SetAutoPlay(false);
    TweenHandle h = Number(10, 1);
    Run(0.5);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(h->IsPlaying());
    h->Play();
    Run(0.5);
    EXPECT_FLOAT_EQ(value, 5);
}

}  // namespace

namespace {

// A tween made in the kept memory of a dead one starts from nothing of the old one's state.
TEST_F(TweenCore, ATweenInTheRoomOfADeadOneStartsFresh) {
    struct Case {
        const char* name;
        bool complete;  // ends by completing, else killed half way
    } cases[] = {{"killed", false}, {"completed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        int oldCalls = 0;
        // Each setting differs from its default, so any one that survived into the next tween
        // would show up in the checks below.
        TweenHandle old = Number(10, 0.5f)
                              ->SetEase(Ease::InBack)
                              ->SetLoops(3, LoopType::Yoyo)
                              ->SetDelay(0.25f)
                              ->SetId("old")
                              ->SetAutoKill(false)
                              ->OnComplete([&] { ++oldCalls; })
                              ->OnStepComplete([&] { ++oldCalls; });
        // The delay takes 0.25 s, leaving the tween 0.25 s into its first 0.5 s pass.
        Run(0.5);
        if (c.complete)
            old->Kill(true);
        else
            old->Kill();
        // Read after the kill, because killing with completion may itself call the old callbacks.
        int callsAtEnd = oldCalls;
        Run(Frame);  // freed after the update: its memory is kept
        std::size_t kept = Tween::KeptBlocks();
        ASSERT_GT(kept, 0u);

        float other = 0;
        int completions = 0;
        TweenHandle fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 4, 0.25f)->OnComplete([&] {
            ++completions;
        });
        // One kept block fewer proves that the new tween was built in reused memory; otherwise the
        // checks that follow would prove nothing.
        EXPECT_EQ(Tween::KeptBlocks(), kept - 1);  // the same room, taken again
        EXPECT_FALSE(old);
        EXPECT_NE(old, fresh);
        EXPECT_EQ(fresh->GetEase(), Ease::OutQuad);
        EXPECT_EQ(fresh->Loops(), 1);
        EXPECT_EQ(fresh->Id(), "");
        EXPECT_FALSE(fresh->IsComplete());
        EXPECT_FALSE(Tweens::IsTweening("old"));
        Run(Frame);
        // A single frame is enough to move it. The old 0.25 s delay would still hold it at 0.
        EXPECT_GT(other, 0);  // no delay carried over
        Run(0.25);
        EXPECT_FLOAT_EQ(other, 4);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(fresh);  // auto-killed again, as a new tween is
        // The new tween has completed a pass by now, so callbacks left over from the old one would
        // have raised this count.
        EXPECT_EQ(oldCalls, callsAtEnd);
    }
}

}  // namespace
