/*
 * Tests DGAnimator by stepping engine time and comparing positions, scales, alphas and colours
 * with values worked out by hand. Make builds an inactive object and keeps it in go, so a test can
 * change fields and add components before Start enables it. RunTo then advances to a time counted
 * from the start of the test. Linear easing, mostly with a move of 10 units in one second, makes x
 * equal to ten times the seconds into a pass. The last fixture runs the same animator with reduced
 * motion switched on.
 */
#include <gtest/gtest.h>

#include "core/MotionPreference.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/DGAnimator.h"

using namespace Engine;
using Vintrel::DGAnimator;
using Type = DGAnimator::AnimationType;

namespace {

/// Counts the passes an animator reports through its scene event.
class PassCounter : public Component {
public:
    int passes = 0;
    void Count() { ++passes; }
};
// Registered by name because OnStepComplete finds its target method through the text
// "TestPassCounter.Count".
const Registrar<PassCounter> registrar("TestPassCounter");
const SceneMethod<PassCounter> countMethod("TestPassCounter", "Count", &PassCounter::Count);

class DGAnimatorTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
    }
    /// An inactive object with an animator, linear by default; Start() enables it.
    DGAnimator* Make(Type type, Vec3 from, Vec3 to, float speed = 1, int loops = 1) {
        go = scene->CreateObject("Animated");
        // The object is switched off before the animator is added; playOnEnable is true by
        // default, so an active object could start playing before its fields are set.
        go->SetActive(false);
        auto* a = go->AddComponent<DGAnimator>();
        a->type = type;
        a->fromValue = from;
        a->toValue = to;
        // The value works as the length of one pass in seconds: 1 gives a one-second pass and 0.5
        // a half-second one.
        a->animationSpeed = speed;
        a->numberOfLoops = loops;
        a->easeType = Ease::Linear;
        return a;
    }
    void Start() { go->SetActive(true); }
    float X() const { return go->transform().localPosition.x; }
    /// Steps until `t` seconds of real time since the test began.
    void RunTo(double t) { StepSeconds(t - Time().RealTimeSinceStart()); }

    Scene* scene = nullptr;
    GameObject* go = nullptr;
};

TEST_F(DGAnimatorTest, FiniteLoopsPauseThenReplayWithTheStartDelay) {
    DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0}, 1, 3);
    a->startDelay = 0.5f;
    a->delayBetweenLoop = 2;
    auto* counter = scene->CreateObject("Counter")->AddComponent<PassCounter>();
    a->OnStepComplete.calls.push_back({&counter->gameObject(), "TestPassCounter.Count", nullptr});
    Start();
    // Three passes 0.5..3.5, a pause to 5.5, the start delay to 6.0, three passes to 9.0, ...
    struct Check {
        double at;
        float x;
        int passes;
    } checks[] = {
        {0.3, 0, 0}, {1.0, 5, 0}, {2.0, 5, 1},   {3.0, 5, 2},  {4.5, 10, 3}, {5.3, 10, 3}, {5.8, 0, 3},
        {6.5, 5, 3}, {8.5, 5, 5}, {10.0, 10, 6}, {11.3, 0, 6}, {11.5, 0, 6}, {12.0, 5, 6},
    };
    // At 2.0 the second pass, begun at 1.5, is halfway, so x is 5 with 1 pass counted. At 5.8 the
    // replay waits in its start delay with x back at 0. At 8.5 the replay begun at 6.0 is in its
    // third pass, so x is 5 and the count is 3 + 2 = 5. The tolerance of 0.25 units equals 0.025 s
    // of travel, or three frames at 120 per second.
    for (const auto& c : checks) {
        RunTo(c.at);
        // Each pause ends on a frame boundary, so every replay may start a frame or two late.
        EXPECT_NEAR(X(), c.x, 0.25f) << "at " << c.at;
        EXPECT_EQ(counter->passes, c.passes) << "at " << c.at;
    }
}

TEST_F(DGAnimatorTest, ThePauseBetweenReplaysRunsOnGameTime) {
    DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0}, 1, 1);
    a->delayBetweenLoop = 1;
    Start();
    RunTo(1.2);
    EXPECT_NEAR(X(), 10, 0.01f);
    // The pass ended at 1.0, so 0.2 s of the one-second pause have gone when game time stops.
    Time().SetTimeScale(0);
    RunTo(4);
    EXPECT_NEAR(X(), 10, 0.01f) << "no replay while paused";
    Time().SetTimeScale(1);  // 0.8 s of the pause are left
    RunTo(4.7);
    EXPECT_NEAR(X(), 10, 0.01f);
    // Game time resumed at 4, so the pause ends near 4.0 + 0.8 = 4.8. At 4.7 x still rests at 10,
    // and at 5.3 the replay is halfway, at 5.
    RunTo(5.3);
    EXPECT_NEAR(X(), 5, 0.3f);
}

TEST_F(DGAnimatorTest, EndlessLoopsIgnoreThePause) {
    DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0}, 1, -1);
    a->delayBetweenLoop = 2;
    Start();
    RunTo(1.5);
    EXPECT_NEAR(X(), 5, 0.1f);
    // With the pause ignored, 7.25 is a quarter into the eighth pass, so x is 2.5. If the pause
    // counted, each cycle would last 3 s and x would be resting at 10, here and at 1.5.
    RunTo(7.25);
    EXPECT_NEAR(X(), 2.5f, 0.1f);
    EXPECT_TRUE(Tweens::IsTweening(a->TweenId()));
}

TEST_F(DGAnimatorTest, TweensCarryTheKindAndObjectIdAndDieWhenDisabled) {
    DGAnimator* a = Make(Type::Scale, {1, 1, 1}, {2, 2, 1});
    Start();
    // The id joins the kind's name and the object's index, so animators of different kinds or on
    // different objects do not share one.
    EXPECT_EQ(a->TweenId(), "Scale" + std::to_string(go->Id().index));
    EXPECT_TRUE(Tweens::IsTweening(a->TweenId()));
    RunTo(0.5);
    float mid = go->transform().localScale.x;
    EXPECT_NEAR(mid, 1.5f, 0.05f);
    go->SetActive(false);
    EXPECT_FALSE(Tweens::IsTweening(a->TweenId()));
    RunTo(2);
    // Disabling leaves the scale where the tween had brought it: it neither jumps to the end value
    // nor returns to the start.
    EXPECT_FLOAT_EQ(go->transform().localScale.x, mid);
}

TEST_F(DGAnimatorTest, KindsThatDoNotApplyMakeNoTween) {
    struct Case {
        const char* name;
        Type type;
    } cases[] = {{"colour without image or sprite", Type::Color},
                 {"fade without group, image or sprite", Type::Fade},
                 {"dim light", Type::DimLight}};
    // Each kind is tried both ways, by enabling the object and by calling Animate directly; the
    // second must also return an empty result. Make adds no image, sprite or group, which is what
    // leaves Color and Fade without anything to change.
    for (const auto& c : cases) {
        DGAnimator* a = Make(c.type, {0, 0, 0}, {1, 1, 1});
        Start();
        EXPECT_FALSE(Tweens::IsTweening(a->TweenId())) << c.name;
        EXPECT_FALSE(a->Animate(go, c.type, {1, 1, 1}, {}, 1, Ease::Linear, true, 1, LoopType::Restart, 0, 0, false,
                                Color::White(), Color::Black()))
            << c.name;
    }
}

TEST_F(DGAnimatorTest, FadeOnAGroupWithAnImageFadesTheGroupOnly) {
    // For a fade the x component carries the alpha, from 1 to 0 here, so it is 0.5 after half a
    // second.
    DGAnimator* a = Make(Type::Fade, {1, 0, 0}, {0, 0, 0});
    (void)a;
    go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    auto* group = go->AddComponent<CanvasGroup>();
    Start();
    RunTo(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    RunTo(1.1);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(DGAnimatorTest, ColourTweensAnImageFromOneColourToTheOther) {
    // The vectors stay empty because this kind takes its ends from fromColor and toColor.
    DGAnimator* a = Make(Type::Color, {}, {});
    a->fromColor = {1, 0, 0, 1};
    a->toColor = {0, 0, 1, 1};
    auto* image = go->AddComponent<Image>();
    Start();
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1})) << "the start colour is set at once";
    RunTo(1.1);
    EXPECT_EQ(image->color, (Color{0, 0, 1, 1}));
}

TEST_F(DGAnimatorTest, MoveXOnAUiRectangleMovesFromItsCurrentAnchoredPosition) {
    // For this kind toValue is an offset and only its x counts: 100 + 50 = 150, passing 125
    // halfway. The 7 in y must be ignored, so y stays 20.
    DGAnimator* a = Make(Type::MoveX, {}, {50, 7, 0});
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = {100, 20};
    (void)a;
    Start();
    RunTo(0.5);
    EXPECT_NEAR(rt->anchoredPosition.x, 125, 1);
    RunTo(1.1);
    EXPECT_EQ(rt->anchoredPosition, (Vec2{150, 20}));
}

TEST_F(DGAnimatorTest, RelativeMovesOnATransformStartFromTheAnimatorsOwnObject) {
    struct Case {
        Type type;
        bool local;
        Vec3 end;
    } cases[] = {
        {Type::MoveX, true, {5, 2, 0}},   {Type::MoveY, true, {1, 6, 0}},   {Type::MoveXY, true, {5, 6, 0}},
        {Type::MoveX, false, {5, 12, 0}}, {Type::MoveY, false, {11, 6, 0}}, {Type::MoveXY, false, {5, 6, 0}},
    };
    // The object sits at local (1, 2) under a parent at (10, 10), so at world (11, 12), and the
    // offset is 4 on each axis. Local MoveX ends at 1 + 4 = 5 with y still 2. World MoveX also
    // aims at 5, but as a world coordinate, and y keeps its world value 12.
    for (const auto& c : cases) {
        GameObject* parent = scene->CreateObject("Parent");
        parent->transform().SetLocalPosition({10, 10, 0});
        Make(c.type, {}, {4, 4, 0})->useLocal = c.local;
        go->transform().SetParent(&parent->transform(), false);
        // The position is set after parenting and before Start, because the move takes its
        // starting coordinates from it.
        go->transform().SetLocalPosition({1, 2, 0});
        Start();
        // The clock keeps running from case to case, so the end time is taken from now and not
        // from zero.
        RunTo(Time().RealTimeSinceStart() + 1.1);
        // The world variants aim at the local coordinates plus the offset, on the axes they move.
        Vec3 p = c.local ? go->transform().localPosition : go->transform().position();
        EXPECT_NEAR(p.x, c.end.x, 1e-3) << static_cast<int>(c.type) << (c.local ? " local" : " world");
        EXPECT_NEAR(p.y, c.end.y, 1e-3) << static_cast<int>(c.type) << (c.local ? " local" : " world");
        Scenes().Destroy(parent);
        StepFrames(1);
    }
}

TEST_F(DGAnimatorTest, ShakeOnAUiRectangleStaysWithinItsStrengthAndSettlesBack) {
    DGAnimator* a = Make(Type::Shake, {}, {30, 10, 90}, 0.5f);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = {200, 300};
    (void)a;
    Start();
    float farthest = 0;
    // 65 frames at 120 per second are about 0.54 s. The distance is sampled on every frame because
    // the largest swing can come at any point of the shake.
    for (int k = 0; k < 65; ++k) {  // a little past the half second
        StepFrames(1);
        farthest = std::max(farthest, Vec2::Distance(rt->anchoredPosition, {200, 300}));
    }
    // The lower bound matters because a rectangle that never moved would pass the other three
    // checks.
    EXPECT_GT(farthest, 5.0f) << "it shook";
    EXPECT_LE(farthest, 30.5f);
    EXPECT_NEAR(rt->anchoredPosition.x, 200, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, 300, 1e-3);
}

TEST_F(DGAnimatorTest, PlayReverseFlipAlternatesForwardsAndBackwards) {
    DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0});
    // With this off, enabling the object starts nothing and the first PlayReverseFlip decides the
    // direction.
    a->playOnEnable = false;
    Start();
    EXPECT_FALSE(Tweens::IsTweening(a->TweenId()));
    a->PlayReverseFlip();
    // The flag turns over with each call and reads true during the forwards run, so it can't be
    // taken as the current direction.
    EXPECT_TRUE(a->playingReverse);
    RunTo(0.5);
    EXPECT_NEAR(X(), 5, 0.1f) << "forwards";
    a->PlayReverseFlip();
    EXPECT_FALSE(a->playingReverse);
    RunTo(1.0);
    EXPECT_FLOAT_EQ(X(), 0) << "backwards from the start: it stays at the start";
    a->PlayReverseFlip();
    RunTo(1.5);
    EXPECT_NEAR(X(), 5, 0.1f) << "forwards again, from the start";
}

TEST_F(DGAnimatorTest, RealTimeAnimatorsRunWhilePaused) {
    for (bool realTime : {false, true}) {
        DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0});
        a->unScaledTime = realTime;
        Time().SetTimeScale(0);
        Start();
        // RunTo counts real time, so it still advances with the time scale at 0: the real-time
        // animator gets halfway, to 5, and the other stays at 0.
        RunTo(Time().RealTimeSinceStart() + 0.5);
        EXPECT_NEAR(X(), realTime ? 5 : 0, 0.1f) << realTime;
        // Normal speed is restored and the object disabled so that neither carries over into the
        // next round.
        Time().SetTimeScale(1);
        go->SetActive(false);
    }
}

TEST_F(DGAnimatorTest, AnUnsetTargetMeansTheOwnObjectAndAnotherTargetIsMoved) {
    DGAnimator* a = Make(Type::Move, {0, 0, 0}, {10, 0, 0});
    GameObject* other = scene->CreateObject("Other");
    a->targetGo = other;
    Start();
    RunTo(1.1);
    EXPECT_FLOAT_EQ(other->transform().localPosition.x, 10);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(DGAnimatorTest, FieldsReadFromASceneEntry) {
    GameObject* host = scene->CreateObject("Host");
    // Kept inactive so the animator does not start while its fields are being read.
    host->SetActive(false);
    auto* a = host->AddComponent<DGAnimator>();
    // Enums are stored as numbers: here animationType 2 is Scale, easeType 1 is Linear and
    // loopType 1 is Yoyo. Reordering one of these enums would change what stored scenes mean.
    Json j = {{"animationType", 2}, {"toValue", {2, 2, 1}},    {"easeType", 1},        {"numberOfLoops", 3},
              {"loopType", 1},      {"delayBetweenLoop", 0.5}, {"unScaledTime", true}, {"toColor", "#FF000080"}};
    FieldVisitor v(FieldVisitor::Mode::Read, j);
    a->Fields(v);
    EXPECT_EQ(a->type, Type::Scale);
    EXPECT_EQ(a->toValue, (Vec3{2, 2, 1}));
    EXPECT_EQ(a->easeType, Ease::Linear);
    EXPECT_EQ(a->numberOfLoops, 3);
    EXPECT_EQ(a->loopType, LoopType::Yoyo);
    EXPECT_TRUE(a->unScaledTime);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(a->toColor.a, 0.5f, 0.01f);
    // playOnEnable and animationSpeed are not in the JSON, so reading must leave them as they
    // were.
    EXPECT_TRUE(a->playOnEnable) << "defaults stay";
    EXPECT_FLOAT_EQ(a->animationSpeed, 1);
}

}  // namespace

namespace {

// The preference is set through a static call and is not part of the fixture, so TearDown switches
// it off again; otherwise later animator tests would see their moves stand still.
class ReducedMotionAnimatorTest : public DGAnimatorTest {
protected:
    void TearDown() override {
        Vintrel::MotionPreference::SetReduced(false);
        DGAnimatorTest::TearDown();
    }
};

TEST_F(ReducedMotionAnimatorTest, MovesTurnsPulsesAndShakesStayStillWhileFadesStillPlay) {
    Vintrel::MotionPreference::SetReduced(true);
    for (Type still : {Type::Move, Type::Rotate, Type::Scale, Type::MoveX, Type::MoveY, Type::MoveXY, Type::Shake}) {
        DGAnimator* a = Make(still, {0, 0, 0}, {10, 10, 10});
        Start();
        StepSeconds(0.5);
        EXPECT_FLOAT_EQ(X(), 0) << "kind " << static_cast<int>(still);
        // X only reveals kinds that change the position. The empty result from Animate also covers
        // Rotate and Scale, which could run without moving x.
        EXPECT_FALSE(static_cast<bool>(
            a->Animate(go, still, {10, 10, 10}, {}, 1, Ease::Linear, true, 1, LoopType::Restart, 0, 0, false, {}, {})))
            << "kind " << static_cast<int>(still);
        Destroy(go);
        StepFrames(1);
    }
    DGAnimator* fade = Make(Type::Fade, {0, 0, 0}, {1, 0, 0});
    auto* group = go->AddComponent<CanvasGroup>();
    // The fade runs from alpha 0 to 1, so a value of 0.5 after half a second shows that it still
    // plays at its normal speed.
    group->alpha = 0;
    Start();
    StepSeconds(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f) << "a fade is no motion";
    (void)fade;
}

}  // namespace
