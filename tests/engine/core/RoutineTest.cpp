/*
 * Runs coroutine routines on a host component, or directly on a RoutineRunner, and checks when
 * they resume, what ends them and where their memory goes. A routine runs up to its first wait as
 * soon as it is started, and stepping frames or time carries it on. Flags and counters are written
 * through pointers into the test body, so a test that leaves a routine waiting must stop it or let
 * its host go before those locals are touched again. Later tests watch the pool of kept coroutine
 * frames through KeptRoutineFrames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Adds nothing of its own; it exists to own routines.
class Host : public Component {};

class RoutineTest : public TestSupport::EngineTest {
protected:
    // Makes a new scene on each call, so loops that call it begin every pass with a fresh object.
    Host* MakeHost() { return NewScene().CreateObject("Host")->AddComponent<Host>(); }
};

// The wait is taken by value and so lives in the coroutine frame. The flag is only a pointer, and
// must stay valid for as long as the routine can still resume.
Routine SetAfter(WaitAwaiter wait, int* flag) {
    co_await std::move(wait);
    *flag = 1;
}

TEST_F(RoutineTest, GameTimeWaitStopsAtTimeScaleZeroRealTimeWaitDoesNot) {
    Host* h = MakeHost();
    int game = 0, real = 0;
    h->StartRoutine(SetAfter(WaitForSeconds(0.5f), &game));
    h->StartRoutine(SetAfter(WaitForRealSeconds(0.5f), &real));
    Time().SetTimeScale(0);
    // A whole second of real time passes, but at scale 0 no game time does, so only the real-time
    // wait ends.
    StepSeconds(1.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time().SetTimeScale(1);
    StepSeconds(0.6);
    EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, ZeroDelayStillWaitsOneFrame) {
    Host* h = MakeHost();
    int flag = 0;
    h->StartRoutine(SetAfter(WaitForSeconds(0), &flag));
    EXPECT_EQ(flag, 0);
    StepFrames(1);
    EXPECT_EQ(flag, 1);
}

TEST_F(RoutineTest, SlowMotionStretchesGameTimeWaits) {
    Host* h = MakeHost();
    int flag = 0;
    Time().SetTimeScale(0.5f);
    h->StartRoutine(SetAfter(WaitForSeconds(1.0f), &flag));
    // At half speed 1.5 seconds give 0.75 of game time, short of 1. Another 0.6 brings the total
    // to 2.1 real and 1.05 game seconds.
    StepSeconds(1.5);
    EXPECT_EQ(flag, 0);
    StepSeconds(0.6);
    EXPECT_EQ(flag, 1);
}

TEST_F(RoutineTest, RoutineOfDestroyedOrDeactivatedOwnerNeverResumes) {
    for (bool destroy : {true, false}) {
        Host* h = MakeHost();
        int flag = 0;
        h->StartRoutine(SetAfter(WaitForSeconds(0.1f), &flag));
        if (destroy)
            Destroy(&h->gameObject());
        else
            h->gameObject().SetActive(false);
        StepSeconds(0.5);
        if (!destroy) {
            // Switching the object on again must not revive the routine: deactivation ended it
            // rather than pausing it.
            h->gameObject().SetActive(true);
            StepSeconds(0.5);
        }
        EXPECT_EQ(flag, 0) << (destroy ? "destroyed" : "deactivated");
    }
}

TEST_F(RoutineTest, StopAndChildRoutines) {
    Host* h = MakeHost();
    int stopped = 0;
    RoutineHandle handle = h->StartRoutine(SetAfter(WaitForSeconds(0.1f), &stopped));
    EXPECT_TRUE(h->IsRoutineRunning(handle));
    h->StopRoutine(handle);
    std::vector<int> order;
    auto child = [](std::vector<int>* o) -> Routine {
        o->push_back(1);
        co_await WaitForSeconds(0.2f);
        o->push_back(2);
    };
    // A lambda's captures live in the closure and not in the coroutine frame, so parent is kept as
    // a named local while its routine runs. The vector pointer is a parameter and is copied into
    // the frame.
    auto parent = [child](std::vector<int>* o) -> Routine {
        co_await child(o);
        o->push_back(3);
        // The list only reaches three entries, so this condition stays false and keeps the parent
        // running for the last check.
        co_await WaitUntil([o] { return o->size() > 10; });
    };
    RoutineHandle p = h->StartRoutine(parent(&order));
    // Both the parent and the child it awaits have run up to their first real wait inside
    // StartRoutine, before any frame.
    EXPECT_EQ(order, std::vector<int>{1});
    StepSeconds(0.5);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(h->IsRoutineRunning(p)) << "still waiting for its condition";
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    Host* h = MakeHost();
    int after = 0;
    auto r = [](Host* host, int* a) -> Routine {
        co_await NextFrame();
        // The routine is still executing when its own object is switched off, so its frame cannot
        // be dropped on the spot. It may reach its next wait, but must not come back from it.
        host->gameObject().SetActive(false);
        co_await NextFrame();
        *a = 1;
    };
    h->StartRoutine(r(h, &after));
    StepFrames(5);
    h->gameObject().SetActive(true);
    StepFrames(5);
    EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, StoppingAParentAlsoStopsTheChildItAwaits) {
    // The child writes through a pointer into the parent's frame: it must die with that frame.
    auto child = [](int* slot) -> Routine {
        co_await WaitForSeconds(0.2f);
        *slot = 2;
    };
    int resumedAfterChild = 0;
    auto parent = [child](int* after) -> Routine {
        int local = 1;
        // The child holds the address of local, which lives in the parent's frame. Were the child
        // to resume after that frame had gone, it would write into freed memory.
        co_await child(&local);
        *after = local;
    };
    for (bool stopAll : {false, true}) {
        Host* h = MakeHost();
        resumedAfterChild = 0;
        RoutineHandle p = h->StartRoutine(parent(&resumedAfterChild));
        StepSeconds(0.05);
        if (stopAll)
            h->StopAllRoutines();
        else
            h->StopRoutine(p);
        // An empty runner shows that the child is gone as well; the flag below could not tell,
        // since only the parent writes it.
        EXPECT_TRUE(h->Routines().Empty()) << (stopAll ? "StopAll" : "Stop") << ": the child went with its parent";
        StepSeconds(0.5);
        EXPECT_EQ(resumedAfterChild, 0);
    }
}

TEST_F(RoutineTest, ChildOfAFinishedParentChainRunsToTheEnd) {
    // Nested children: a grandchild ends, then the child, then the parent resumes.
    std::vector<int> order;
    auto grandchild = [](std::vector<int>* o) -> Routine {
        co_await NextFrame();
        o->push_back(1);
    };
    auto child = [grandchild](std::vector<int>* o) -> Routine {
        co_await grandchild(o);
        o->push_back(2);
    };
    auto parent = [child](std::vector<int>* o) -> Routine {
        co_await child(o);
        o->push_back(3);
    };
    Host* h = MakeHost();
    h->StartRoutine(parent(&order));
    StepFrames(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(h->Routines().Empty());
}

class Destroyer : public Component {
public:
    GameObject* victim = nullptr;
    bool inRoutine = false;
    void Update() override {
        // The exchange clears victim before the call, so later frames do not ask for the same
        // object again.
        if (victim && !inRoutine) Destroy(std::exchange(victim, nullptr));
    }
};

TEST_F(RoutineTest, RoutineOfAnObjectDestroyedEarlierInTheFrameDoesNotResume) {
    // The destroyer comes first, so its Update (or routine) runs before the victim's routine.
    for (bool fromRoutine : {false, true}) {
        Scene& s = NewScene();
        Destroyer* d = s.CreateObject("Destroyer")->AddComponent<Destroyer>();
        GameObject* victim = s.CreateObject("Victim");
        Host* h = victim->AddComponent<Host>();
        int flag = 0;
        h->StartRoutine(SetAfter(NextFrame(), &flag));
        if (fromRoutine) {
            d->inRoutine = true;
            // The lambda leaves scope before the frame runs. That works because it captures
            // nothing and its argument is copied into the coroutine frame.
            auto kill = [](GameObject* v) -> Routine {
                co_await NextFrame();
                Destroy(v);
            };
            d->StartRoutine(kill(victim));
        } else {
            d->victim = victim;
        }
        StepFrames(1);
        EXPECT_EQ(flag, 0) << (fromRoutine ? "destroyed by a routine" : "destroyed in Update");
    }
}


// Counts its live instances: a routine's locals die when its frame goes.
struct Tally {
    int* live;
    explicit Tally(int* l) : live(l) { ++*live; }
    ~Tally() { --*live; }
    // Copying is ruled out because a copy would count down without having counted up.
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;
};

// Reports the address of a local that survives the wait and so sits inside the coroutine frame.
// Two calls that get the same block report the same address.
Routine HoldTally(int* live, const void** frameAt, float seconds) {
    Tally t(live);
    *frameAt = &t;
    co_await WaitForSeconds(seconds);
}

Routine HoldBigTally(int* live, const void** frameAt) {
    Tally t(live);
    // Being volatile and written again after the wait, the array has to survive the suspension,
    // which puts its 4096 bytes into the frame itself.
    volatile char big[4096] = {};  // past the largest kept size: straight from the heap
    *frameAt = const_cast<const char*>(&big[0]);
    co_await WaitForSeconds(10);
    big[0] = 1;
}

TEST_F(RoutineTest, FramesOfEndedRoutinesAreKeptAndReusedWhateverEndedThem) {
    int live = 0;
    const void* first = nullptr;
    const void* again = nullptr;
    // Each way a routine can end: it finishes, it is stopped mid-way, all are stopped, its
    // object is switched off, its object is destroyed.
    for (int way = 0; way < 5; ++way) {
        Host* h = MakeHost();
        // Only way 0 has a wait short enough to end by itself; the others hold on for 10 seconds
        // so that something else must end them.
        RoutineHandle r = h->StartRoutine(HoldTally(&live, &first, way == 0 ? 0.05f : 10.0f));
        // Read after the start, when this routine's block has already left the pool. Ending the
        // routine must therefore raise the count by exactly one.
        const size_t kept = Detail::KeptRoutineFrames();
        EXPECT_EQ(live, 1);
        StepFrames(2);
        switch (way) {
            case 0: StepSeconds(0.1); break;
            case 1: h->StopRoutine(r); break;
            case 2: h->StopAllRoutines(); break;
            case 3: h->gameObject().SetActive(false); break;
            // Destruction waits for the end of a frame, so this case needs one more step before
            // the routine is gone.
            case 4: Destroy(&h->gameObject()); StepFrames(1); break;
        }
        EXPECT_EQ(live, 0) << "way " << way << ": the frame and its locals are gone";
        EXPECT_EQ(Detail::KeptRoutineFrames(), kept + 1) << "way " << way;
        // The next routine of that size takes the same block.
        Host* next = MakeHost();
        next->StartRoutine(HoldTally(&live, &again, 10));
        EXPECT_EQ(again, first) << "way " << way;
        EXPECT_EQ(Detail::KeptRoutineFrames(), kept) << "way " << way;
        // Returns the block for the next pass, and ends a routine that still points at live.
        next->StopAllRoutines();
    }
    // A frame too large to keep goes back to the heap.
    Host* h = MakeHost();
    const size_t keptBefore = Detail::KeptRoutineFrames();
    const void* big = nullptr;
    h->StartRoutine(HoldBigTally(&live, &big));
    EXPECT_EQ(live, 1);
    EXPECT_NE(big, nullptr);
    h->StopAllRoutines();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(Detail::KeptRoutineFrames(), keptBefore);
}

TEST_F(RoutineTest, RoutinesStartedAndStoppedFromEachOthersFramesAllEnd) {
    // Routines that stop one another (and themselves) while frames are being handed back.
    Host* h = MakeHost();
    int live = 0;
    std::vector<RoutineHandle> handles;
    auto worker = [](int* l, float seconds) -> Routine {
        Tally t(l);
        co_await WaitForSeconds(seconds);
    };
    auto stopper = [](Host* host, std::vector<RoutineHandle>* hs, int* l) -> Routine {
        Tally t(l);
        co_await NextFrame();
        // The stopper holds a pointer to the vector, not a copy, and reads it one frame later. It
        // therefore sees the handles added after it was started, and growth of the vector in
        // between does no harm.
        for (auto& x : *hs) host->StopRoutine(x);  // itself among them
        co_await NextFrame();
    };
    for (int i = 0; i < 6; ++i) handles.push_back(h->StartRoutine(worker(&live, 0.02f * static_cast<float>(i + 1))));
    handles.push_back(h->StartRoutine(stopper(h, &handles, &live)));
    for (int i = 0; i < 3; ++i) handles.push_back(h->StartRoutine(worker(&live, 5)));
    // Six short workers, the stopper and three long workers make ten tallies, all alive because
    // each routine starts at once.
    EXPECT_EQ(live, 10);
    StepFrames(3);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(h->Routines().Empty());
    // The kept blocks serve the next ones.
    size_t kept = Detail::KeptRoutineFrames();
    EXPECT_GE(kept, 10u);
    for (int i = 0; i < 7; ++i) h->StartRoutine(worker(&live, 5));
    // Seven new workers take seven blocks out of the pool and none from the heap.
    EXPECT_EQ(Detail::KeptRoutineFrames(), kept - 7);
    EXPECT_EQ(live, 7);
    h->StopAllRoutines();  // before `live` goes out of scope
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, RunnersTakingTheRoomOfEndedOnesStartClean) {
    // Runners whose routines were stopped, ended or that went away leave their lists' room
    // behind; the runners after them see none of what was in it.
    int never = 0;
    for (int way = 0; way < 3; ++way) {
        // Held by pointer so that the test chooses when the runner goes. In ways 1 and 2 it goes
        // with its five routines still waiting; in way 0 they were stopped first.
        auto gone = std::make_unique<RoutineRunner>();
        for (int k = 0; k < 5; ++k) gone->Start(SetAfter(WaitForSeconds(10), &never));
        if (way == 0) gone->StopAll();
        if (way == 1) {
            RoutineRunner quick;
            int ended = 0;
            quick.Start(SetAfter(NextFrame(), &ended));
            StepFrames(1);
            // No component drives this runner: StepFrames moves the clock, and Tick is what
            // resumes the routines that are due.
            quick.Tick();
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(quick.Empty());
        }
        gone.reset();
        for (int round = 0; round < 3; ++round) {
            // Labels failures with both loop counters: way 2, round 1 shows as 21.
            SCOPED_TRACE(way * 10 + round);
            RoutineRunner r;
            EXPECT_TRUE(r.Empty());
            int a = 0, b = 0;
            RoutineHandle ha = r.Start(SetAfter(NextFrame(), &a));
            RoutineHandle hb = r.Start(SetAfter(WaitForSeconds(10), &b));
            // Numbering starts at 1 in each runner, so a handle means something only to the runner
            // that issued it.
            EXPECT_EQ(ha.id, 1u) << "numbered from the start";
            EXPECT_TRUE(r.IsRunning(ha));
            EXPECT_TRUE(r.IsRunning(hb));
            StepFrames(1);
            r.Tick();
            EXPECT_EQ(a, 1);
            EXPECT_FALSE(r.IsRunning(ha));
            EXPECT_TRUE(r.IsRunning(hb));
            // Stopping the last routine must empty the runner at once, without waiting for another
            // Tick.
            r.Stop(hb);
            EXPECT_TRUE(r.Empty());
            EXPECT_EQ(b, 0);
            r.Tick();
            EXPECT_EQ(a, 1) << "nothing left over resumes";
        }
    }
    // None of the long waits from the dropped runners may ever have resumed, in any pass.
    EXPECT_EQ(never, 0);
}

}  // namespace
