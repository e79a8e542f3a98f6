/*
 * Plays sequences through the real frame loop and checks which part moves when, in what order
 * callbacks fire and when the handles die. A test builds the whole sequence first, because parts
 * offered after it has started are refused, then alternates Run with checks on the fixture's x, y
 * and log. The parts write x and y through references, so these two and the log are the state that
 * parts, callbacks and checks share. Expected numbers come from placing each part on the
 * sequence's own timeline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Sequence.h"

using namespace Engine;

namespace {

class SequenceTest : public TestSupport::TweenTest {
protected:
    // The tween keeps a reference to the argument, so the variable must outlive it. Linear easing
    // keeps values proportional to time: a move from 0 to 10 over 0.5 s stands at 5 after 0.25 s.
    TweenHandle Linear(float& x, float end, float duration) {
        return Tweens::To([&x] { return x; }, [&x](float v) { x = v; }, end, duration)->SetEase(Ease::Linear);
    }
    float x = 0, y = 0;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendChainsJoinRunsTogetherAndStartsAreReadOnArrival) {
    SequenceHandle s = Tweens::NewSequence();
    // Timeline: x moves over 0 to 0.5 with y joined at 0, the interval lasts to 0.75, the callback
    // sits there, and the second move runs to 1.25.
    s->Append(Linear(x, 10, 0.5f))
        ->Join(Linear(y, 4, 0.25f))
        ->AppendInterval(0.25f)
        ->AppendCallback([&] { log.push_back("between"); })
        ->Append(Linear(x, 20, 0.5f));  // starts from 10, where the first move ends
    s->OnComplete([&] { log.push_back("done"); });
    EXPECT_DOUBLE_EQ(s->Duration(), 1.25);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the parts belong to the sequence";

    Run(0.25);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 4);
    Run(0.5);  // 0.75: in the interval
    EXPECT_FLOAT_EQ(x, 10);
    // The callback lies exactly at 0.75, so the frame that lands there already fires it.
    EXPECT_EQ(log, (std::vector<std::string>{"between"}));
    Run(0.25);
    // Halfway from 10 to 20. A start read while building would have been 0 and would give 10 here.
    EXPECT_FLOAT_EQ(x, 15);
    Run(0.25);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"between", "done"}));
    EXPECT_FALSE(s);
}

TEST_F(SequenceTest, AFinishedPartLeavesItsPropertyAlone) {
    SequenceHandle s = Tweens::NewSequence();
    s->Append(Linear(x, 10, 0.25f))->AppendCallback([&] { x = 100; })->AppendInterval(0.5f);
    // The callback fires as the move ends at 0.25, and the sequence then plays on for 0.25 s. A
    // finished part that kept writing its end value would put x back to 10.
    Run(0.5);
    EXPECT_EQ(x, 100);
}

TEST_F(SequenceTest, InsertAndCallbacksAtTimeZero) {
    SequenceHandle s = Tweens::NewSequence();
    // Logging x shows the order within a frame: at 0.5 the inserted move is halfway, and
    // "middle:5" needs the part updated before the callback runs.
    s->InsertCallback(0, [&] { log.push_back("start:" + std::to_string(static_cast<int>(x))); })
        ->Insert(0.25f, Linear(x, 10, 0.5f))
        ->InsertCallback(0.5f, [&] { log.push_back("middle:" + std::to_string(static_cast<int>(x))); });
    Run(0.125);
    EXPECT_EQ(x, 0) << "not reached yet";
    EXPECT_EQ(log, (std::vector<std::string>{"start:0"}));
    Run(0.375);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0", "middle:5"}));
    Run(0.25);
    EXPECT_FLOAT_EQ(x, 10);
}

TEST_F(SequenceTest, RestartLoopsRewindTheParts) {
    std::vector<float> atPassEnds;
    int partCompletions = 0;
    SequenceHandle s = Tweens::NewSequence();
    s->Append(Linear(x, 10, 0.25f)->OnComplete([&] { ++partCompletions; }))->Append(Linear(y, 5, 0.25f));
    // The sum is 10 + 5 only if the step callback runs before the parts are rewound for the next
    // pass.
    s->SetLoops(3)->OnStepComplete([&] { atPassEnds.push_back(x + y); });
    // A pass lasts 0.5 s, so this ends 0.125 s into the second one, where y must be back at 0
    // although its part has not begun again.
    Run(0.5 + 0.125);
    EXPECT_FLOAT_EQ(x, 5) << "second pass, rewound and half way";
    EXPECT_FLOAT_EQ(y, 0);
    Run(1);
    EXPECT_EQ(atPassEnds, (std::vector<float>{15, 15, 15}));
    EXPECT_EQ(partCompletions, 3);
}

TEST_F(SequenceTest, YoyoRunsThePartsBack) {
    SequenceHandle s = Tweens::NewSequence();
    s->Append(Linear(x, 10, 0.25f))->Append(Linear(y, 5, 0.25f));
    s->SetLoops(2, LoopType::Yoyo);
    // The mirrored position is 0.375, so y is 5 * 0.125 / 0.25 = 2.5 and x, whose part ends at
    // 0.25, is not undone yet.
    Run(0.625);  // 0.125 into the way back: the second part half undone
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 2.5f);
    Run(0.375);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(SequenceTest, PlaysBackwardsAfterCompletionWhenKept) {
    SequenceHandle s = Tweens::NewSequence();
    s->Append(Linear(x, 10, 0.5f))->AppendCallback([&] { log.push_back("end"); });
    // Without this the sequence would be killed on completion and PlayBackwards would reach a dead
    // handle.
    s->SetAutoKill(false);
    Run(0.5);
    EXPECT_FLOAT_EQ(x, 10);
    s->PlayBackwards();
    Run(0.25);
    EXPECT_FLOAT_EQ(x, 5);
    // Only 0.25 s is left to rewind; the surplus must neither push x below 0 nor keep the sequence
    // playing.
    Run(0.5);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FALSE(s->IsPlaying());
    s->PlayForward();
    Run(0.5);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"end", "end"})) << "callbacks fire again on the next run forwards";
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsParts) {
    TweenHandle part = Linear(x, 10, 1);
    SequenceHandle s = Tweens::NewSequence();
    s->SetId("panel");
    s->Append(part);
    part->Kill();  // a part is the sequence's to control
    EXPECT_TRUE(part);
    Run(0.25);
    // The count covers the sequence alone, though its part dies with it.
    EXPECT_EQ(Tweens::Kill("panel"), 1);
    EXPECT_FALSE(part);
    EXPECT_FALSE(s);
    Run(0.5);
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(SequenceTest, APartsCallbackMayKillTheSequence) {
    SequenceHandle s = Tweens::NewSequence();
    // The sequence is killed while it is updating its own part. The second part must then not
    // start, which y staying 0 proves.
    s->Append(Linear(x, 10, 0.25f)->OnComplete([&] { s->Kill(); }))->Append(Linear(y, 10, 0.25f));
    Run(1);
    EXPECT_FALSE(s);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(y, 0);
}

TEST_F(SequenceTest, NothingIsAddedOnceItRuns) {
    SequenceHandle s = Tweens::NewSequence();
    s->Append(Linear(x, 10, 0.5f));
    Run(0.125);
    TweenHandle late = Linear(y, 10, 0.25f);
    // Refused, since the sequence has already played a frame: the duration stays 0.5 and the tween
    // remains independent, finishing its own 0.25 s.
    s->Append(late);
    EXPECT_DOUBLE_EQ(s->Duration(), 0.5);
    EXPECT_FALSE(late->IsNested());
    Run(0.25);
    EXPECT_FLOAT_EQ(y, 10) << "still runs on its own";
}

}  // namespace
