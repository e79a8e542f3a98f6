/*
 * Checks which component callbacks the frame loop runs, and when, while objects and components
 * change under it. Small components count or log their own calls, and the tests step frames of a
 * known length and compare the counts. The loop keeps lists of what to call instead of searching
 * the scenes each frame, so several tests also ask it whether those lists still match a full walk.
 * Routines are covered too, including ones started from within another routine.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Counts physics steps and frames separately, as one frame may bring several physics steps or
// none.
class StepCounter : public Component {
public:
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

class FrameLoopTest : public TestSupport::EngineTest {};

class OnlyLate : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};
class DerivedCounter : public StepCounter {};  // inherits its base's callbacks
class HiddenUpdate : public Component {
public:
    int frames = 0;

private:
    void Update() override { ++frames; }  // not visible from outside: still called
};

// The static asserts check the flags at compile time, and the frames then show that the loop acts
// on them. Each frame lasts 0.02 s, the length of one physics step, so both counts come to 3.
TEST_F(FrameLoopTest, TheLoopKnowsWhichCallbacksEachComponentTypeHas) {
    static_assert(CallbacksOf<Component>() == 0);
    static_assert(CallbacksOf<StepCounter>() == (CallsUpdate | CallsFixedUpdate));
    static_assert(CallbacksOf<DerivedCounter>() == (CallsUpdate | CallsFixedUpdate));
    static_assert(CallbacksOf<OnlyLate>() == CallsLateUpdate);
    static_assert((CallbacksOf<HiddenUpdate>() & CallsUpdate) != 0);
    GameObject* go = NewScene().CreateObject("C");
    auto* derived = go->AddComponent<DerivedCounter>();
    auto* late = go->AddComponent<OnlyLate>();
    auto* hidden = go->AddComponent<HiddenUpdate>();
    StepFrames(3, 0.02f);
    EXPECT_EQ(derived->frames, 3);
    EXPECT_EQ(derived->fixed, 3);
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(hidden->frames, 3);
}

/// Switches another component on or off, or makes one, from its own Update.
class Switcher : public Component {
public:
    // Not owned, and used in every `Update`: a test must clear it before the component it points
    // to is destroyed.
    StepCounter* target = nullptr;
    bool on = true;
    bool spawn = false;
    StepCounter* spawned = nullptr;
    void Update() override {
        // Repeated every frame, so `on` takes effect at this component's next turn and overrides a
        // change made elsewhere.
        if (target) target->SetEnabled(on);
        if (spawn && !spawned) spawned = gameObject().AddComponent<StepCounter>();
    }
};

// The counter's object is made first, so the counter updates before the switcher in each frame.
// Switching off therefore shows one frame late: 2 frames, then 1 of the next 3. Switching on
// misses the current frame, and the following two bring the count to 5.
TEST_F(FrameLoopTest, ComponentsSwitchedOnOffOrMadeMidFrameJoinOrLeaveTheCallsAtOnce) {
    Scene& s = NewScene();
    auto* counter = s.CreateObject("A")->AddComponent<StepCounter>();
    auto* switcher = s.CreateObject("B")->AddComponent<Switcher>();
    switcher->target = counter;
    StepFrames(2, 0.02f);
    EXPECT_EQ(counter->frames, 2);
    switcher->on = false;
    StepFrames(3, 0.02f);  // the counter ran before the switch in the first of these frames
    EXPECT_EQ(counter->frames, 3);
    EXPECT_EQ(counter->fixed, 3);
    switcher->on = true;
    switcher->spawn = true;
    StepFrames(1, 0.02f);  // switched on after its turn this frame; the new one waits a frame too
    EXPECT_EQ(counter->frames, 3);
    ASSERT_NE(switcher->spawned, nullptr);
    EXPECT_EQ(switcher->spawned->frames, 0);
    StepFrames(2, 0.02f);
    EXPECT_EQ(counter->frames, 5);
    EXPECT_EQ(switcher->spawned->frames, 2);
    EXPECT_EQ(switcher->spawned->fixed, 2);
    // The switcher would otherwise go on calling `SetEnabled` on the destroyed counter.
    switcher->target = nullptr;
    Destroy(&counter->gameObject());
    StepFrames(2, 0.02f);  // gone at the end of the frame, and never called again
    EXPECT_EQ(switcher->spawned->frames, 4);
}

// The number of steps is the scaled time divided by the step: 1 s at half speed is 0.5 s, or 25
// steps of 0.02. Frames do not depend on the scale: 120 run even when time stands still. One step
// either way is allowed, as frames of 1/120 s don't add up to whole steps exactly.
TEST_F(FrameLoopTest, PhysicsStepsFollowTheClockScaleAndStep) {
    struct Case {
        float scale, step;
        double seconds;
        int expectedSteps;
    } cases[] = {
        {1.0f, 0.02f, 1.0, 50},
        {0.5f, 0.02f, 1.0, 25},
        {0.1f, 0.002f, 1.0, 50},  // slow motion: scaled clock, shortened step
        {0.0f, 0.02f, 1.0, 0},
    };
    for (const auto& c : cases) {
        // Gives each case a clock at its start and default settings, so it has to come before the
        // scene, scale and step are set.
        TestSupport::ResetEngine(dir.Path());
        StepCounter* counter = NewScene().CreateObject("C")->AddComponent<StepCounter>();
        Time().SetTimeScale(c.scale);
        Time().SetPhysicsStep(c.step);
        StepSeconds(c.seconds);
        EXPECT_NEAR(counter->fixed, c.expectedSteps, 1) << "scale " << c.scale;
        EXPECT_EQ(counter->frames, 120);
    }
}

// Five seconds would owe 250 steps of 0.02 s. The loop runs no more than its limit, game time
// advances by the longest allowed frame, and only real time counts the whole stall.
TEST_F(FrameLoopTest, LongFramesAreCappedAndTheBacklogDropped) {
    StepCounter* counter = NewScene().CreateObject("C")->AddComponent<StepCounter>();
    StepFrames(1, 5.0f);  // a stall
    EXPECT_LE(counter->fixed, Loop().MaxPhysicsStepsPerFrame());
    EXPECT_NEAR(Time().Time(), Time().MaxDeltaTime(), 1e-6);
    EXPECT_DOUBLE_EQ(Time().RealTimeSinceStart(), 5.0);
}


class Ticker : public Component {
public:
    // `resumed` is not touched by the component itself; routines running on it add to it through a
    // pointer.
    int frames = 0, late = 0, resumed = 0;
    void Update() override { ++frames; }
    void LateUpdate() override { ++late; }
};

// Adds one to `count` after each wait, `frames` times in all, and not at all if `frames` is 0 or
// less. The routine keeps the pointer between frames, so the counter must outlive it.
Routine CountResumes(int* count, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        ++*count;
    }
}

/// What activeInHierarchy answers, worked out from the own flags.
bool ActiveByWalk(const GameObject* g) {
    // One switched-off object anywhere on the way up, `g` included, is enough to make the answer
    // false.
    for (; g; g = g->ParentObject())
        if (!g->activeSelf()) return false;
    return true;
}

TEST_F(FrameLoopTest, KeptListsAndActiveFlagsFollowEveryKindOfChange) {
    // Random toggles, re-parenting, components added, enabled, destroyed and routines started,
    // with frames in between: after each change the kept lists equal a fresh walk of the scenes
    // and every object's hierarchy flag equals a walk up its parents.
    Scene& s = NewScene();
    // The seed is fixed and numbers are cut down with a remainder, so a failing step comes back at
    // the same place in every run. `n` must not be 0.
    std::mt19937 random(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Objects are destroyed along the way, so they are held by `Ref`, which may come back null,
    // and not by plain pointer.
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 16; ++i) {
        // Every third object becomes a root, and the others go under a random earlier one, which
        // gives trees of varied depth.
        Transform* parent = i > 0 && i % 3 != 0 ? &objects[pick(objects.size())]->transform() : nullptr;
        GameObject* g = s.CreateObject("O" + std::to_string(i), parent);
        g->AddComponent<Ticker>();
        if (i % 2) g->AddComponent<StepCounter>();
        objects.push_back(g);
    }
    auto alive = [&] {
        std::vector<GameObject*> out;
        for (auto& r : objects)
            if (GameObject* g = r.Get(); g && !g->IsDestroying()) out.push_back(g);
        return out;
    };
    int resumes = 0;
    for (int step = 0; step < 400; ++step) {
        std::vector<GameObject*> now = alive();
        // Adds one object per step while fewer than six are left, so the picks below always have
        // something to choose from.
        if (now.size() < 6) {
            Transform* under = now.empty() || pick(3) == 0 ? nullptr : &now[pick(now.size())]->transform();
            GameObject* g = s.CreateObject("N" + std::to_string(step), under);
            g->AddComponent<Ticker>();
            objects.push_back(g);
            now.push_back(g);
        }
        GameObject* g = now[pick(now.size())];
        GameObject* other = now[pick(now.size())];
        int op = static_cast<int>(pick(9));
        switch (op) {
            case 0:
            case 1: g->SetActive(!g->activeSelf()); break;
            // `other` may be `g` itself or lie below it, so this also asks for parents that would
            // form a cycle. `ActiveByWalk` might never return if one were accepted.
            case 2: g->transform().SetParent(pick(4) == 0 ? nullptr : &other->transform()); break;
            case 3: {
                // The list is not empty, because each object is made with a `Ticker` and only
                // `StepCounter` components are destroyed on their own.
                const auto& cs = g->Components();
                Component* c = cs[pick(cs.size())].get();
                c->SetEnabled(!c->enabled());
                break;
            }
            case 4: g->AddComponent<StepCounter>(); break;
            case 5:
                if (pick(3) == 0) Destroy(g);
                else if (auto* t = g->GetComponent<StepCounter>()) Destroy(t);
                break;
            case 6:
                if (auto* t = g->GetComponent<Ticker>()) t->StartRoutine(CountResumes(&resumes, 1 + static_cast<int>(pick(4))));
                break;
            case 7: g->transform().SetAsFirstSibling(); break;
            default: StepFrames(1); break;
        }
        // Checked after each operation, not just after frames, so a list or flag that is wrong
        // only until the next frame is caught too.
        for (GameObject* o : alive())
            ASSERT_EQ(o->activeInHierarchy(), ActiveByWalk(o)) << "step " << step << " op " << op << " " << o->name;
        ASSERT_TRUE(Loop().ListsMatchAWalk()) << "step " << step << " op " << op;
    }
    EXPECT_GT(resumes, 0);
}

TEST_F(FrameLoopTest, ARoutineStartedFromAnotherRoutineOnAnEarlierOrLaterComponentResumes) {
    Scene& s = NewScene();
    auto* first = s.CreateObject("First")->AddComponent<Ticker>();
    auto* middle = s.CreateObject("Middle")->AddComponent<Ticker>();
    auto* last = s.CreateObject("Last")->AddComponent<Ticker>();
    // The components are passed as parameters because a coroutine keeps copies of those in its own
    // frame, while captures would stay in the lambda object.
    auto starter = [](Ticker* a, Ticker* b) -> Routine {
        co_await NextFrame();
        a->StartRoutine(CountResumes(&a->resumed, 3));
        b->StartRoutine(CountResumes(&b->resumed, 3));
    };
    middle->StartRoutine(starter(first, last));
    // The new routines must not resume in the pass that started them, not even on `last`, whose
    // object comes after the starter's. The five frames that follow are more than the three each
    // needs.
    StepFrames(1);  // the starter runs in this frame's pass
    EXPECT_EQ(first->resumed, 0);
    EXPECT_EQ(last->resumed, 0);
    StepFrames(5);
    EXPECT_EQ(first->resumed, 3);
    EXPECT_EQ(last->resumed, 3);
    EXPECT_TRUE(Loop().ListsMatchAWalk());
}

TEST_F(FrameLoopTest, SwitchingASubtreeCallsItsComponentsInTreeOrderEvenWhenAHandlerSwitchesAnother) {
    // OnDisable handlers switch a second tree off mid-walk; both walks reach every object once,
    // parents before children.
    static std::vector<std::string> log;
    struct Noter : public Component {
        GameObject* alsoOff = nullptr;
        void OnDisable() override {
            log.push_back(gameObject().name);
            // Runs while the outer `SetActive` is still going through its own tree, so one walk is
            // nested inside the other.
            if (alsoOff) alsoOff->SetActive(false);
        }
    };
    log.clear();
    Scene& s = NewScene();
    auto make = [&](const std::string& name, GameObject* parent) {
        GameObject* g = s.CreateObject(name, parent ? &parent->transform() : nullptr);
        g->AddComponent<Noter>();
        return g;
    };
    GameObject* a = make("A", nullptr);
    GameObject* a1 = make("A1", a);
    make("A11", a1);
    make("A12", a1);
    make("A2", a);
    GameObject* b = make("B", nullptr);
    GameObject* b1 = make("B1", b);
    make("B11", b1);
    make("B2", b);
    a1->GetComponent<Noter>()->alsoOff = b;
    StepFrames(1);
    // A and A1 are noted first, then A1's handler runs the whole of B's tree before the outer walk
    // carries on with A11, A12 and A2.
    a->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A1", "B", "B1", "B11", "B2", "A11", "A12", "A2"}));
    EXPECT_TRUE(Loop().ListsMatchAWalk());
}

}  // namespace
