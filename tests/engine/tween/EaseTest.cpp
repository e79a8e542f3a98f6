#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using Engine::Ease;
using Engine::Evaluate;

namespace {

Ease Next(Ease e) { return static_cast<Ease>(static_cast<int>(e) + 1); }

TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOne) {
    for (Ease e = Engine::FirstEase; e <= Engine::LastEase; e = Next(e)) {
        SCOPED_TRACE(std::string(Engine::EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // The curves themselves meet their ends: no jump just inside them (Circ is steep there).
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 3e-3f);
        EXPECT_NEAR(Evaluate(e, 1 - 1e-6f), 1.0f, 3e-3f);
        // Progress outside 0..1 is clamped.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(Ease, SpotValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},    {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Each Out curve is its In curve turned half round, and each InOut curve is symmetric about the
// middle: a wrong constant or a swapped formula breaks one of these.
TEST(Ease, InOutAndOutMirrorTheInCurve) {
    struct Family {
        Ease in, out, inOut;
        bool halvesAreIn;  // Elastic and Back use a wider period / overshoot in their InOut form
    } families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(std::string(Engine::EaseName(f.in)));
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
        for (int i = 1; i < 20; ++i) {
            float t = static_cast<float>(i) / 20;
            EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-4f) << "t=" << t;
            EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 1e-4f) << "t=" << t;
            // The first half of InOut is the In curve at double speed, halved.
            if (f.halvesAreIn && t < 0.5f) {
                EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-4f) << "t=" << t;
            }
        }
    }
}

TEST(Ease, OvershootingCurvesLeaveTheRangeOthersStayInIt) {
    float backMax = 0, elasticMin = 0;
    for (int i = 1; i < 100; ++i) {
        float t = static_cast<float>(i) / 100;
        backMax = std::max(backMax, Evaluate(Ease::OutBack, t));
        elasticMin = std::min(elasticMin, Evaluate(Ease::InElastic, t));
        for (Ease e : {Ease::OutQuad, Ease::InOutSine, Ease::OutBounce, Ease::InCirc, Ease::OutExpo}) {
            EXPECT_GE(Evaluate(e, t), 0.0f);
            EXPECT_LE(Evaluate(e, t), 1.0f);
        }
    }
    EXPECT_GT(backMax, 1.05f);
    EXPECT_LT(elasticMin, -0.01f);
}

}  // namespace
