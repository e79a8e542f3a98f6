// A trailing tail: laid out along the head's right, point 0 on the head, the rest trailing with
// their spacing; the wiggle rocks its object.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "world/LineRenderFollow.h"

using namespace TestSupport;
using Engine::Json;
using Engine::Vec3;
using Vintrel::LineRenderFollow;

namespace {

float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class LineRenderFollowTest : public EngineTest {
protected:
    void Make(bool keepLength) {
        Json entry{{"name", "Tail"},
                   {"components", Json::array({Json{{"type", "LineRenderer"}, {"useWorldSpace", false}},
                                               Json{{"type", "LineRenderFollow"},
                                                    {"target", "/Tail/Head"},
                                                    {"wiggleTransform", "/Tail/Fin"},
                                                    {"numberOfPoints", 6},
                                                    {"targetDistance", 0.25},
                                                    {"keepLength", keepLength}}})},
                   {"children", Json::array({Json{{"name", "Head"}, {"position", {1, 2, 0}}}, Json{{"name", "Fin"}}})}};
        tail = Engine::SceneLoader::BuildEntry(entry, NewScene(), nullptr);
        ASSERT_NE(tail, nullptr);
        follow = tail->GetComponent<LineRenderFollow>();
        line = tail->GetComponent<Engine::LineRenderer>();
        head = &tail->transform().Find("Head")->gameObject();
        fin = &tail->transform().Find("Fin")->gameObject();
    }
    Engine::GameObject* tail = nullptr;
    Engine::GameObject* head = nullptr;
    Engine::GameObject* fin = nullptr;
    LineRenderFollow* follow = nullptr;
    Engine::LineRenderer* line = nullptr;
};

TEST_F(LineRenderFollowTest, StartsAsAStraightLineAlongTheHeadsRight) {
    Make(true);
    head->transform().SetLocalRotation(90);  // right is up
    follow->Start();
    ASSERT_EQ(line->positionCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(line->GetPosition(i).x, 1, 1e-5f);
        EXPECT_NEAR(line->GetPosition(i).y, 2 + 0.25f * static_cast<float>(i), 1e-5f);
    }
}

TEST_F(LineRenderFollowTest, TheTailTrailsTheMovingHeadAndKeepsItsSpacing) {
    Make(true);
    StepFrames(2);
    // The head flies left for a second: the tail streams out behind it (to its right).
    for (int f = 0; f < 120; ++f) {
        head->transform().SetLocalPosition(head->transform().localPosition - Vec3{2.0f / 120, 0, 0});
        StepFrames(1);
    }
    ASSERT_EQ(line->positionCount(), 6);
    EXPECT_NEAR(line->GetPosition(0).x, head->transform().localPosition.x, 1e-5f) << "point 0 sits on the head";
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(line->GetPosition(i).x, line->GetPosition(i - 1).x + 0.2f) << "streaming out behind the head";
        EXPECT_NEAR(line->GetPosition(i).y, 2, 1e-4f);
    }
    // The head stops and turns upwards: the tail swings round under it and keeps its spacing.
    for (int f = 0; f < 60; ++f) {
        head->transform().SetLocalPosition(head->transform().localPosition + Vec3{0, 1.0f / 60, 0});
        StepFrames(1);
    }
    StepSeconds(0.5);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Distance(line->GetPosition(i), line->GetPosition(i - 1)), 0.25f, 0.01f);
        EXPECT_LT(line->GetPosition(i).y, line->GetPosition(i - 1).y) << "hanging below";
    }
}

TEST_F(LineRenderFollowTest, WithoutKeepLengthThePointsSettleAlongTheHeadsRightLaterTowardsTheEnd) {
    Make(false);
    StepFrames(2);
    head->transform().SetLocalPosition(head->transform().localPosition + Vec3{0, 1, 0});
    StepFrames(3);
    // Each later point has a longer smoothing time, so it lags further behind.
    float lagFirst = head->transform().localPosition.y - line->GetPosition(1).y;
    float lagLast = head->transform().localPosition.y - line->GetPosition(5).y;
    EXPECT_GT(lagFirst, 0);
    EXPECT_GT(lagLast, lagFirst);
    StepSeconds(2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(line->GetPosition(i).x, 1 + 0.25f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(line->GetPosition(i).y, 3, 1e-3f);
    }
}

TEST_F(LineRenderFollowTest, TheWiggleRocksItsObjectInGameTimeUnlessTurnedOff) {
    Make(true);
    StepSeconds(0.3);
    float t = static_cast<float>(Engine::Time().Time());
    EXPECT_NEAR(fin->transform().localRotation, 20 * std::sin(t * 10), 1e-3f);
    follow->UseWiggle = false;
    float held = fin->transform().localRotation;
    StepSeconds(0.2);
    EXPECT_EQ(fin->transform().localRotation, held);
}

TEST(SmoothDampTest, ClosesOnTheTargetWithoutOvershootingIt) {
    Vec3 v{}, p{0, 0, 0};
    for (int k = 0; k < 200; ++k) {
        p = Vintrel::SmoothDamp(p, {1, 0, 0}, v, 0.1f, 1.0f / 120);
        ASSERT_LE(p.x, 1.0f);
    }
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(v.x, 0, 1e-2f);
}

}  // namespace
