/*
 * Drives small scenes frame by frame and checks the order of component callbacks, deferred
 * destruction and the poses of nested transforms. Recorder components append to one shared log,
 * and Take empties it between steps so that a comparison sees only the calls made since the last
 * one. Activation changes log their calls at once, while Start and the update calls need
 * StepFrames. Transform tests step no frames, because a changed local value must already show at
 * the next read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Shared by all recorders; SetUp clears it, so nothing logged by an earlier test shows up in the
// next.
std::vector<std::string> calls;

// Logs its label with the callback's name. The label is read when the call happens, so a component
// added to an active object logs its Awake and OnEnable as "r", even if the test sets another
// label on the following line.
class Recorder : public Component {
public:
    std::string label = "r";
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
    void Fields(FieldVisitor& f) override { f("label", label); }
};
const Registrar<Recorder> registrar("TestRecorder");

class LifecycleTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
    // Hands over the log and leaves an empty one behind. Calling it without using the result
    // throws away the calls a test's setup produced.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

TEST_F(LifecycleTest, FirstFrameRunsCallsInOrder) {
    Scene& s = NewScene();
    GameObject* go = s.CreateObject("A");
    // The object is already active, so Awake and OnEnable run inside AddComponent; Start is held
    // back until the first frame.
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    StepFrames(1, 0.02f);  // exactly one physics step owed
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationEnablesWithoutSecondAwakeOrStart) {
    Scene& s = NewScene();
    GameObject* parent = s.CreateObject("P");
    GameObject* child = s.CreateObject("C", &parent->transform());
    child->AddComponent<Recorder>();
    StepFrames(1);
    Take();
    // Switching off the parent reaches the child's component at once, with no frame in between.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable"}));
    StepFrames(3);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    // A frame of length zero owes no physics step, which keeps FixedUpdate out of the expected
    // list.
    StepFrames(1, 0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesWhenFirstActivated) {
    Scene& s = NewScene();
    GameObject* go = s.CreateObject("A");
    go->SetActive(false);
    // Nothing is logged here, not even Awake: an inactive object holds back the whole sequence
    // until it is switched on.
    go->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    Scene& s = NewScene();
    GameObject* go = s.CreateObject("A");
    GameObject* child = s.CreateObject("B", &go->transform());
    Recorder* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    StepFrames(1);
    Take();
    // This only marks the object. Refs stay filled until the end of the next stepped frame, when
    // the object and its child go together.
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    StepFrames(1, 0.0f);
    // There is no r.Update in the list: a component marked before the frame gets no more updates,
    // only its two closing calls.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(s.Find("A"), nullptr);
}

TEST_F(LifecycleTest, ObjectsMadeWhereFreedOnesWereAreNewToEveryRef) {
    // Freed objects' memory is handed to the next ones made (a level's load reuses the last
    // level's): references to the old ones must stay empty, and the new ones start clean.
    Scene& s = NewScene();
    std::vector<Ref<GameObject>> oldObjects;
    std::vector<Ref<Recorder>> oldRecorders;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = s.CreateObject("Old" + std::to_string(i));
        // The object is active, so Awake and OnEnable are logged under the default label before
        // this one is replaced. The changed label later shows whether a reused block was properly
        // constructed anew.
        Recorder* r = go->AddComponent<Recorder>();
        r->label = "old";
        oldObjects.emplace_back(go);
        oldRecorders.emplace_back(r);
    }
    StepFrames(1);
    for (auto& ref : oldObjects) Destroy(ref.Get());
    StepFrames(1, 0.0f);
    // Drops the calls of the old recorders, including their twenty Starts, so that the count at
    // the end covers the new ones alone.
    Take();
    std::vector<Recorder*> fresh;
    for (int i = 0; i < 20; ++i) fresh.push_back(s.CreateObject("New")->AddComponent<Recorder>());
    for (size_t i = 0; i < oldObjects.size(); ++i) {
        EXPECT_FALSE(oldObjects[i]) << i;
        EXPECT_FALSE(oldRecorders[i]) << i;
    }
    for (Recorder* r : fresh) {
        EXPECT_EQ(r->label, "r");
        // A Ref made from the new pointer must resolve, even where the address equals that of an
        // old object whose Ref stays empty.
        EXPECT_EQ(Ref<Recorder>(r).Get(), r);
        EXPECT_EQ(r->gameObject().name, "New");
    }
    StepFrames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Start"), 20);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    Scene& s = NewScene();
    GameObject* go = s.CreateObject("A");
    Recorder* r = go->AddComponent<Recorder>();
    StepFrames(1);
    Take();
    // Destroying a component follows the same deferred path as destroying an object, but the
    // object must still be found by name afterwards.
    Destroy(r);
    StepFrames(1, 0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(s.Find("A"), go);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButStillAwakes) {
    Scene& s = NewScene();
    GameObject* go = s.CreateObject("A");
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    // Activation wakes the component although it is disabled, but OnEnable and Start stay pending.
    // They run later, once SetEnabled(true) is called and a frame follows.
    go->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    StepFrames(1, 0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, TransformHierarchyComposesPositionRotationAndScale) {
    Scene& s = NewScene();
    GameObject* parent = s.CreateObject("P");
    GameObject* child = s.CreateObject("C", &parent->transform());
    parent->transform().SetLocalPosition({1, 2, 0});
    parent->transform().SetLocalRotation(90);
    parent->transform().SetLocalScale({2, 2, 1});
    child->transform().SetLocalPosition({1, 0, 0});
    // The parent scales, then turns, then moves: (1, 0) doubles to (2, 0), turns by 90 degrees to
    // (0, 2), and adding (1, 2) gives (1, 4).
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    // The way back undoes those steps in reverse order: (5, 2) less (1, 2) is (4, 0), turned back
    // it is (0, -4), and halved it is (0, -2).
    child->transform().SetPosition(Vec3{5, 2, 0});
    EXPECT_NEAR(child->transform().localPosition.x, 0, 1e-5);
    EXPECT_NEAR(child->transform().localPosition.y, -2, 1e-5);
    // Re-parenting keeps the world pose.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);
}

TEST_F(LifecycleTest, AWorldPoseFollowsEveryChangeToItsOwnOrAnAncestorsLocalValues) {
    // World poses are kept between reads; a setter anywhere up the chain, re-parenting and a
    // sign-only change must all show at the next read.
    Scene& s = NewScene();
    Transform& a = s.CreateObject("A")->transform();
    Transform& b = s.CreateObject("B", &a)->transform();
    Transform& c = s.CreateObject("C", &b)->transform();
    b.SetLocalPosition({1, 0, 0});
    c.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(c.position().x, 2, 1e-6);
    a.SetLocalRotation(90);  // the root turns: the grandchild swings round
    EXPECT_NEAR(c.position().x, 0, 1e-5);
    EXPECT_NEAR(c.position().y, 2, 1e-5);
    EXPECT_NEAR(c.rotation(), 90, 1e-6);
    b.SetLocalScale({3, 3, 1});  // the middle scales: the grandchild's offset grows
    // With the root turned, b sits at (0, 1). The offset of c grows from 1 to 3 and points up, so
    // c lands at 1 + 3 = 4.
    EXPECT_NEAR(c.position().y, 4, 1e-5);
    EXPECT_NEAR(c.lossyScale().x, 3, 1e-6);
    a.SetLocalPosition({a.localPosition.x, a.localPosition.y, -2});
    EXPECT_FLOAT_EQ(c.position().z, -2);
    // Passing false keeps the local values and lets the world pose change: c loses b's offset and
    // scale and ends at (0, 1).
    c.SetParent(&a, false);  // one level up, same local values
    EXPECT_NEAR(c.position().y, 1, 1e-5);
    a.SetLocalPosition({0, a.localPosition.y, a.localPosition.z});
    EXPECT_FALSE(std::signbit(a.position().x));
    a.SetLocalPosition({-0.0f, a.localPosition.y, a.localPosition.z});  // equal to 0, but not the same bits
    // An == test would call 0 and -0 equal and miss this change, so the sign bit itself is
    // checked.
    EXPECT_TRUE(std::signbit(a.position().x));
    Transform& fresh = s.CreateObject("D", &b)->transform();  // a new child reads its parent's pose
    EXPECT_NEAR(fresh.position().y, 1, 1e-5);  // b sits at (0, 1) once the root turned
}

TEST_F(LifecycleTest, AWorldStampMovesOnlyWhenThePoseIsWorkedOutAgain) {
    // Per-step code skips a transform whose stamp it has seen: a stamp that stays while the pose
    // moved would leave a body where it was.
    Scene& s = NewScene();
    Transform& a = s.CreateObject("A")->transform();
    Transform& b = s.CreateObject("B", &a)->transform();
    Transform& c = s.CreateObject("C", &b)->transform();
    Transform& other = s.CreateObject("Other")->transform();
    b.SetLocalPosition({1, 0, 0});
    c.SetLocalPosition({1, 0, 0});
    // Stamps are only compared for equality here. Reading one brings the pose up to date, so each
    // later change needs a fresh read before the next comparison.
    uint64_t seen = c.WorldStamp();
    EXPECT_EQ(c.WorldStamp(), seen) << "read twice, nothing changed";
    other.SetLocalPosition({5, 0, 0});
    b.SetLocalPosition(b.localPosition);  // the same value: nothing to work out
    EXPECT_EQ(c.WorldStamp(), seen);
    a.SetLocalRotation(30);
    EXPECT_NE(c.WorldStamp(), seen) << "an ancestor turned";
    seen = c.WorldStamp();
    b.SetLocalScale({2, 2, 1});
    b.SetLocalScale({1, 1, 1});  // changed and back before any read: still worked out again
    EXPECT_NE(c.WorldStamp(), seen);
    seen = c.WorldStamp();
    b.SetParent(nullptr, true);  // re-parented with its world pose kept
    EXPECT_NE(c.WorldStamp(), seen);
    // The 30 degree turn put b at (cos 30, sin 30), and c lies one unit further in the same
    // direction, so its x is 2 * cos 30, about 1.73. Losing the turn along with the parent would
    // give another value.
    EXPECT_NEAR(c.position().x, 2 * std::cos(30 * Deg2Rad), 1e-5) << "b kept its turned pose";
}

class ChainLink : public Component {
public:
    GameObject* next = nullptr;
    int* destroyed = nullptr;
    // The counter is dereferenced without a check, so a test must set destroyed before the object
    // can go. The next link is marked while the current round of destruction is still running.
    void OnDestroy() override {
        ++*destroyed;
        if (next) Destroy(next);
    }
};

TEST_F(LifecycleTest, EveryObjectOfADestroyChainGetsItsCallbacks) {
    // Each OnDestroy destroys an object created before it, so every link needs a new pass.
    Scene& s = NewScene();
    constexpr int Links = 12;
    std::vector<GameObject*> objects;
    for (int i = 0; i < Links; ++i) objects.push_back(s.CreateObject("Link" + std::to_string(i)));
    int destroyed = 0;
    for (int i = 0; i < Links; ++i) {
        ChainLink* l = objects[i]->AddComponent<ChainLink>();
        l->destroyed = &destroyed;
        // Link 11 points to link 10, and so on down to link 0, which ends the chain with null.
        // Destroying the last object therefore has to reach all twelve.
        l->next = i > 0 ? objects[i - 1] : nullptr;
    }
    Destroy(objects.back());
    // One frame must finish the whole chain, however many passes it takes; a cap on passes below
    // the chain's length would leave objects behind.
    StepFrames(1);
    EXPECT_EQ(destroyed, Links);
    EXPECT_TRUE(s.Objects().empty());
}

// Switches its own object off from inside one of two callbacks, chosen by inAwake. The base class
// logs first, so the call appears in the log before any OnDisable that it causes.
class SelfDeactivator : public Recorder {
public:
    bool inAwake = true;
    void Awake() override {
        Recorder::Awake();
        if (inAwake) gameObject().SetActive(false);
    }
    void OnEnable() override {
        Recorder::OnEnable();
        if (!inAwake) gameObject().SetActive(false);
    }
};

TEST_F(LifecycleTest, ObjectDeactivatedByItsOwnAwakeOrOnEnableEndsWithNothingEnabled) {
    // The second component must not be enabled on the object the first one just switched off.
    for (bool inAwake : {true, false}) {
        Scene& s = NewScene();
        GameObject* go = s.CreateObject("A");
        // The object must be off while the components are added. Otherwise Awake would run inside
        // AddComponent, before the labels and inAwake are set.
        go->SetActive(false);
        auto* first = go->AddComponent<SelfDeactivator>();
        first->label = "first";
        first->inAwake = inAwake;
        auto* second = go->AddComponent<Recorder>();
        second->label = "second";
        Take();
        go->SetActive(true);
        EXPECT_FALSE(go->activeSelf());
        EXPECT_FALSE(first->isActiveAndEnabled()) << (inAwake ? "Awake" : "OnEnable");
        EXPECT_FALSE(second->isActiveAndEnabled()) << (inAwake ? "Awake" : "OnEnable");
        // Switched off in Awake, the first component was never enabled, so no OnDisable follows.
        // Switched off in OnEnable, it gets the matching OnDisable. In both cases the second
        // component logs nothing, not even Awake.
        std::vector<std::string> expected =
            inAwake ? std::vector<std::string>{"first.Awake"}
                    : std::vector<std::string>{"first.Awake", "first.OnEnable", "first.OnDisable"};
        EXPECT_EQ(Take(), expected) << (inAwake ? "Awake" : "OnEnable");
        StepFrames(2);
        EXPECT_TRUE(Take().empty()) << "no updates on an inactive object";
    }
}

TEST_F(LifecycleTest, ChildAddedToAnObjectBeingDestroyedGoesWithIt) {
    // Spawned under (or moved under) a parent already marked: it must not outlive it as a stray root.
    for (bool created : {true, false}) {
        Scene& s = NewScene();
        GameObject* parent = s.CreateObject("Parent");
        // For the move case the child must exist as a root before the parent is marked; for the
        // other case it is created only after the mark.
        GameObject* other = created ? nullptr : s.CreateObject("Child");
        Destroy(parent);
        GameObject* child = created ? s.CreateObject("Child", &parent->transform()) : other;
        if (!created) child->transform().SetParent(&parent->transform());
        Ref<GameObject> ref(child);
        StepFrames(1);
        EXPECT_FALSE(ref) << (created ? "created under it" : "moved under it");
        // The lookup by name also catches a child that was detached and left in the scene as a
        // root.
        EXPECT_EQ(s.Find("Child"), nullptr);
    }
}

}  // namespace
