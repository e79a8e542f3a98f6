/*
 * Exercises the tween manager and its ready-made tweens: killing by id or target, the choice of
 * clock, lifetime tied to a target, and moves, rotations, shakes and colour changes. Each test
 * creates tweens on local variables or scene objects, advances the frame loop and reads the
 * results back. Many setters write to locals by reference, so such tweens must be dead or finished
 * before those locals go out of scope. Shakes draw on the global random generator, so it has to be
 * seeded before the shake is created if the result is to repeat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

using TweensTest = TestSupport::TweenTest;

// Two tweens share one id and a third has another. The kill must take both of the pair, report 2
// and leave the third running.
TEST_F(TweensTest, KillByIdWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float expected;
        int completions;
    } cases[] = {{false, 2.5f, 0}, {true, 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "complete" : "no complete");
        float a = 0, b = 0, other = 0;
        int completions = 0;
        // Takes its variable by reference and shares one completion counter, so completing the
        // pair gives 2.
        auto make = [&](float& x, const char* id) {
            return Tweens::To([&x] { return x; }, [&x](float v) { x = v; }, 10, 1)
                ->SetEase(Ease::Linear)
                ->SetId(id)
                ->OnComplete([&] { ++completions; });
        };
        make(a, "closePop");
        make(b, "closePop");
        TweenHandle keep = make(other, "loading");
        Run(0.25);
        EXPECT_EQ(Tweens::Kill("closePop", c.complete), 2);
        // The id stops matching as soon as Kill returns, with no frame in between.
        EXPECT_FALSE(Tweens::IsTweening("closePop"));
        EXPECT_TRUE(Tweens::IsTweening("loading"));
        EXPECT_FLOAT_EQ(a, c.expected);
        EXPECT_FLOAT_EQ(b, c.expected);
        EXPECT_EQ(completions, c.completions);
        Run(0.25);
        EXPECT_FLOAT_EQ(a, c.expected) << "no longer moving";
        // After 0.25 + 0.25 s the unrelated tween is halfway, so the kill did not disturb its
        // timing.
        EXPECT_FLOAT_EQ(other, 5);
        EXPECT_EQ(Tweens::Kill("nothing"), 0);
        // The locals it writes to end with this loop step, so it may not live into the next one.
        keep->Kill();
    }
}

TEST_F(TweensTest, ScaledTweensFollowTheTimeScaleRealTimeOnesDoNot) {
    struct Case {
        // Half a second of real time gives the scaled tween 0.5 * timeScale: 0, 0.25 and 1. The
        // other stays at 0.5 throughout.
        float timeScale, scaled, real;
    } cases[] = {{0, 0, 0.5f}, {0.5f, 0.25f, 0.5f}, {2, 1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Time().SetTimeScale(c.timeScale);
        float scaled = 0, real = 0;
        Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1)->SetEase(Ease::Linear);
        // SetUpdate(true) puts this tween on the unscaled clock.
        Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1)->SetEase(Ease::Linear)->SetUpdate(true);
        Run(0.5);
        EXPECT_FLOAT_EQ(scaled, c.scaled);
        EXPECT_FLOAT_EQ(real, c.real);
        // Ends the tweens while the two locals they write to still exist.
        Tweens::KillAll();
    }
}

TEST_F(TweensTest, DelaysFollowTheirTweensClock) {
    Time().SetTimeScale(0);
    float scaled = 0, real = 0;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f)->SetDelay(0.25f);
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 0.5f)->SetDelay(0.25f)->SetUpdate(true);
    // On the real clock 0.25 s of delay and 0.5 s of movement fit into this second. With a time
    // scale of 0 the other never gets through its delay, so it is the one still active.
    Run(1);
    EXPECT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// Gives each test one scene object and a way to notice any getter or setter that runs after the
// object has been marked for destruction.
class TargetedTweens : public TestSupport::TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        // The base set-up has to come first, as the scene is created in the engine it prepares.
        go = NewScene().CreateObject("Box");
        goId = go->Id();
    }
    /// A getter/setter tween on the object's x that counts any access once the object is going.
    TweenHandle Watched(float end) {
        // The accessors use only the fixture's x and not the object, so a late call is counted by
        // Touch instead of crashing.
        return Tweens::To(
                   [this] {
                       Touch();
                       return x;
                   },
                   [this](float v) {
                       Touch();
                       x = v;
                   },
                   end, 1)
            ->SetTarget(Ref<GameObject>(go));
    }
    void Touch() {
        // Looks the object up by id because the raw pointer dangles once the object is freed. Not
        // found and marked for destruction both count as gone.
        Object* o = Object::Find(goId);
        if (!o || o->IsDestroying()) ++touchesAfterDestroy;
    }
    GameObject* go = nullptr;
    // Stored while the object is alive, since it cannot be read from it later.
    ObjectId goId;
    float x = 0;
    int touchesAfterDestroy = 0;
};

// Covers a running tween with plain accessors, a running transform tween and one still in its
// delay, beside one without a target that must survive.
TEST_F(TargetedTweens, DieWithTheirTargetWithoutTouchingIt) {
    float free = 0;
    TweenHandle watched = Watched(10);
    TweenHandle moving = Tweens::LocalMove(go->transform(), {5, 0, 0}, 1);
    TweenHandle delayed = Tweens::Scale(go->transform(), 2, 1)->SetDelay(2);
    TweenHandle untargeted = Tweens::To([&] { return free; }, [&](float v) { free = v; }, 1, 1);
    int completions = 0;
    watched->OnComplete([&] { ++completions; });
    Run(0.25);
    // Proves the watched tween was really running; otherwise zero touches afterwards would mean
    // nothing.
    ASSERT_GT(x, 0);
    Destroy(go);  // marked now, freed at the end of the next frame
    Run(0.5);
    EXPECT_EQ(touchesAfterDestroy, 0);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(moving);
    EXPECT_FALSE(delayed) << "dies during its delay too";
    EXPECT_TRUE(untargeted);
    // Losing the target is a kill without completion.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Object::Find(goId), nullptr);
    // Completing through the manager must not reach the dead object either.
    EXPECT_EQ(Tweens::KillAll(true), 1);
    // KillAll(true) completes only the untargeted tween, which is why it returned 1 and no touch
    // was added.
    EXPECT_EQ(touchesAfterDestroy, 0);
}

TEST_F(TargetedTweens, DieWhenTheirTransformsObjectIsDestroyed) {
    // The transform is the target: it is not marked itself, its object is.
    TweenHandle moving = Tweens::Move(go->transform(), {5, 0, 0}, 1);
    // The tween has not played a frame yet, so the check on its target must also hold on its very
    // first update.
    Destroy(go);
    Run(0.125);
    EXPECT_FALSE(moving);
}

TEST_F(TargetedTweens, KillByTarget) {
    GameObject* other = Scenes().GetActiveScene()->CreateObject("Other");
    Tweens::LocalMove(go->transform(), {5, 0, 0}, 1);
    Tweens::Scale(go->transform(), 3, 1);
    TweenHandle keep = Tweens::LocalMove(other->transform(), {5, 0, 0}, 1);
    Run(0.25);
    // Transform tweens are filed under the transform's id, not the object's. Completing them puts
    // the position at 5 and the scale at 3.
    EXPECT_EQ(Tweens::Kill(go->transform().Id(), true), 2);
    EXPECT_FLOAT_EQ(go->transform().localPosition.x, 5);
    EXPECT_FLOAT_EQ(go->transform().localScale.y, 3);
    EXPECT_TRUE(keep);
    // A default id matches nothing, although one tween is still active here.
    EXPECT_EQ(Tweens::Kill(ObjectId{}), 0);
}

TEST_F(TargetedTweens, TransformTweensReachTheirEnds) {
    Transform& t = go->transform();
    GameObject* child = Scenes().GetActiveScene()->CreateObject("Child", &t);
    t.SetLocalPosition({10, 0, 0});
    t.SetLocalRotation(90);
    // The target lies 3 above the parent in world space. With the parent turned by 90 degrees,
    // that offset is (3, 0) in its own frame.
    Tweens::Move(child->transform(), {10, 3, 0}, 0.5f);  // world: straight above the parent
    Tweens::ShakeScale(t, 0.25f, 0.5f);
    Run(0.5);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-4f);
    EXPECT_NEAR(child->transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(child->transform().localPosition.x, 3, 1e-4f) << "in the rotated parent's frame";
    // Exact comparison: a finished shake must restore the start value itself, not something close
    // to it.
    EXPECT_EQ(t.localScale, (Vec3{1, 1, 1}));
}

// The last three fields are the angles expected after 0.25, 0.5 and 1 s of a linear one-second
// turn.
struct RotationCase {
    const char* name;
    float from, to;
    RotateMode mode;
    float quarter, half, end;
};

class Rotation : public TestSupport::TweenTest, public ::testing::WithParamInterface<RotationCase> {};

// Angles are compared as stored, without wrapping, so 370 and 10 count as different results.
TEST_P(Rotation, TurnsTheWayItsModeSays) {
    const RotationCase& c = GetParam();
    GameObject* go = NewScene().CreateObject("Wheel");
    go->transform().SetLocalRotation(c.from);
    Tweens::LocalRotate(go->transform(), c.to, 1, c.mode)->SetEase(Ease::Linear);
    Run(0.25);
    EXPECT_NEAR(go->transform().localRotation, c.quarter, 1e-3f);
    Run(0.25);
    EXPECT_NEAR(go->transform().localRotation, c.half, 1e-3f);
    Run(0.5);
    EXPECT_NEAR(go->transform().localRotation, c.end, 1e-3f);
}

// FullTurns uses the plain difference. Shortest brings it within half a turn either way: 350 to 10
// is -340, which becomes +20 and ends at 370; 0 to 270 becomes -90; 0 to 720 becomes no turn at
// all.
INSTANTIATE_TEST_SUITE_P(
    Tweens, Rotation,
    ::testing::Values(RotationCase{"TwoFullTurns", 0, 720, RotateMode::FullTurns, 180, 360, 720},
                      RotationCase{"ShortestAcrossZeroUp", 350, 10, RotateMode::Shortest, 355, 360, 370},
                      RotationCase{"ShortestAcrossZeroDown", 10, 350, RotateMode::Shortest, 5, 0, -10},
                      RotationCase{"ShortestIgnoresWholeTurns", 0, 720, RotateMode::Shortest, 0, 0, 0},
                      RotationCase{"ShortestGoesBackwards", 0, 270, RotateMode::Shortest, -22.5f, -45, -90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweensTest, WorldRotationUnderARotatedParent) {
    Scene& scene = NewScene();
    GameObject* parent = scene.CreateObject("Parent");
    GameObject* child = scene.CreateObject("Child", &parent->transform());
    parent->transform().SetLocalRotation(30);
    // The child starts at world angle 30 through its parent, so it turns 720 degrees: 30 + 360 =
    // 390 at half time, and 750 - 30 = 720 locally at the end.
    Tweens::Rotate(child->transform(), 750, 1, RotateMode::FullTurns)->SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_NEAR(child->transform().rotation(), 390, 1e-3f);
    Run(0.5);
    EXPECT_NEAR(child->transform().rotation(), 750, 1e-3f);
    EXPECT_NEAR(child->transform().localRotation, 720, 1e-3f);
}

// Positions of a shake, frame by frame, from a fresh generator seeded with `seed`.
std::vector<Vec3> ShakeTrace(Transform& t, uint64_t seed, bool fadeOut) {
    // Seed and start position are set again on every call, so two traces can differ only through
    // the arguments.
    Random::InitState(seed);
    t.SetLocalPosition({1, 2, 3});
    Tweens::ShakePosition(t, 1, 0.5f, 10, 90, fadeOut);
    std::vector<Vec3> trace;
    // 64 frames add up to exactly the one-second duration, so the last entry is the resting
    // position and the tween is over before another trace begins.
    for (int i = 0; i < 64; ++i) {
        Loop().Frame(1.0f / 64);
        trace.push_back(t.localPosition);
    }
    return trace;
}

// Measured from the position set in ShakeTrace; the two must be changed together.
float Offset(Vec3 p) { return (p - Vec3{1, 2, 3}).xy().Length(); }

TEST_F(TweensTest, ShakeReturnsToTheStartAndIsRepeatableForASeed) {
    Transform& t = NewScene().CreateObject("Shaken")->transform();
    std::vector<Vec3> first = ShakeTrace(t, 7, true);
    EXPECT_EQ(first.back(), (Vec3{1, 2, 3})) << "back exactly at the start";
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    float early = 0, late = 0;
    // The largest swing of the first quarter is compared with that of the last, since single
    // frames may happen to pass near the centre.
    for (size_t i = 0; i < 16; ++i) early = std::max(early, Offset(first[i]));
    for (size_t i = 48; i < 64; ++i) late = std::max(late, Offset(first[i]));
    EXPECT_GT(early, 0.25f) << "it does shake";
    EXPECT_LE(early, 0.5f + 1e-4f) << "within its strength";
    EXPECT_LT(late, early * 0.5f) << "fading out";
    for (const Vec3& p : first) EXPECT_EQ(p.z, 3) << "a 2D shake keeps depth";

    // Whole traces are compared exactly, so every random draw must happen in the same order on
    // each run.
    EXPECT_EQ(ShakeTrace(t, 7, true), first) << "same seed, same shake";
    EXPECT_NE(ShakeTrace(t, 8, true), first);

    // Same seed as the first trace, so only the fade-out setting differs.
    std::vector<Vec3> steady = ShakeTrace(t, 7, false);
    EXPECT_EQ(steady.back(), (Vec3{1, 2, 3}));
    float steadyLate = 0;
    for (size_t i = 48; i < 60; ++i) steadyLate = std::max(steadyLate, Offset(steady[i]));
    EXPECT_GT(steadyLate, late) << "without fade-out the late swings stay large";
}

TEST_F(TweensTest, GenericShakeOfAVec2) {
    Random::InitState(3);
    Vec2 anchor{100, 50};
    float furthest = 0;
    Tweens::Shake([&] { return anchor; },
                  [&](Vec2 v) {
                      anchor = v;
                      // Records the peak from inside the setter, because after the run the value
                      // is back at its start and the swings can no longer be seen.
                      furthest = std::max(furthest, Vec2::Distance(v, {100, 50}));
                  },
                  0.5f, 30, 10, 90);
    Run(0.5);
    EXPECT_EQ(anchor, (Vec2{100, 50}));
    EXPECT_GT(furthest, 10);
    EXPECT_LE(furthest, 30 + 1e-3f);
}

TEST_F(TweensTest, VectorColourAndAlphaTweens) {
    Vec2 anchored{0, 0};
    Vec3 point{1, 1, 1};
    Color tint{0, 0, 0, 1};
    Color sprite{0.2f, 0.4f, 0.6f, 1};
    float fill = 0;
    std::vector<float> numbers;
    // The types of the accessors and of the end value choose the overload, so each value type is
    // interpolated component by component.
    Tweens::To([&] { return anchored; }, [&](Vec2 v) { anchored = v; }, {4, -8}, 1)->SetEase(Ease::Linear);
    Tweens::To([&] { return point; }, [&](Vec3 v) { point = v; }, {3, 3, 3}, 1)->SetEase(Ease::Linear);
    Tweens::To([&] { return tint; }, [&](Color c) { tint = c; }, {1, 0.5f, 0, 0}, 1)->SetEase(Ease::Linear);
    // Only alpha is a target here. The other channels must come back from the getter unchanged.
    Tweens::Fade([&] { return sprite; }, [&](Color c) { sprite = c; }, 0, 1)->SetEase(Ease::Linear);
    Tweens::To([&] { return fill; }, [&](float f) { fill = f; }, 1, 1)->SetEase(Ease::Linear);
    // Has no getter: the range is given outright and the setter receives each frame's value, 15 at
    // half time.
    Tweens::Value(10, 20, 1, [&](float v) { numbers.push_back(v); })->SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_EQ(anchored, (Vec2{2, -4}));
    EXPECT_EQ(point, (Vec3{2, 2, 2}));
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.25f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    EXPECT_FLOAT_EQ(sprite.a, 0.5f);
    EXPECT_EQ(sprite.r, 0.2f) << "a fade keeps the colour";
    EXPECT_FLOAT_EQ(fill, 0.5f);
    // Calling back() on an empty vector is undefined, so the test has to stop here if the setter
    // never ran.
    ASSERT_FALSE(numbers.empty());
    EXPECT_FLOAT_EQ(numbers.back(), 15);
    Run(0.5);
    EXPECT_FLOAT_EQ(numbers.back(), 20);
    EXPECT_EQ(sprite.a, 0);
}

TEST_F(TweensTest, TheFrameLoopDrivesTweensEachFrame) {
    TweenHandle h = Number(1, 1);
    // Three frames of 1/64 s have an exact binary sum, so elapsed time can be compared without a
    // wide tolerance.
    StepFrames(3, Frame);
    EXPECT_DOUBLE_EQ(h->Elapsed(), 3.0 / 64);
    EXPECT_FLOAT_EQ(value, 3.0f / 64);
}

TEST_F(TweensTest, ResetBetweenTestsKillsEverything) {
    // Looping without end, so it cannot have finished by itself and only the reset can account for
    // its death.
    TweenHandle h = Number(1, 1)->SetLoops(-1);
    Tweens::SetAutoPlay(false);
    TestSupport::ResetEngine(dir.Path());
    EXPECT_FALSE(h);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Auto-play is a global setting. Left off, it would keep tweens made afterwards from starting.
    EXPECT_TRUE(Tweens::AutoPlay());
}

}  // namespace
