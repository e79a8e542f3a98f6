// A trailing tail: laid out along the head's right, point 0 on the head, the rest trailing with
// their spacing; the wiggle rocks its object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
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

// Distance in the plane; z is left out.
float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class LineRenderFollowTest : public EngineTest {
protected:
    // Builds a tail at the origin with its head at (1, 2) and a fin for the wiggle. The component
    // finds both by path under the name "Tail", so a test that calls this again first destroys the
    // earlier tail.
    void Make(bool keepLength, float targetDistance = 0.25f, float smoothSpeed = 0.02f) {
        Json entry{{"name", "Tail"},
                   {"components", Json::array({Json{{"type", "LineRenderer"}, {"useWorldSpace", false}},
                                               Json{{"type", "LineRenderFollow"},
                                                    {"target", "/Tail/Head"},
                                                    {"wiggleTransform", "/Tail/Fin"},
                                                    {"numberOfPoints", 6},
                                                    {"targetDistance", targetDistance},
                                                    {"smoothSpeed", smoothSpeed},
                                                    {"keepLength", keepLength}}})},
                   {"children", Json::array({Json{{"name", "Head"}, {"position", {1, 2, 0}}}, Json{{"name", "Fin"}}})}};
        // Kept between calls, so a test that goes through several set-ups builds them all in one
        // scene.
        if (!scene) scene = &NewScene();
        tail = Engine::SceneLoader::BuildEntry(entry, *scene, nullptr);
        ASSERT_NE(tail, nullptr);
        follow = tail->GetComponent<LineRenderFollow>();
        line = tail->GetComponent<Engine::LineRenderer>();
        head = &tail->transform().Find("Head")->gameObject();
        fin = &tail->transform().Find("Fin")->gameObject();
    }
    Engine::Scene* scene = nullptr;
    Engine::GameObject* tail = nullptr;
    Engine::GameObject* head = nullptr;
    Engine::GameObject* fin = nullptr;
    LineRenderFollow* follow = nullptr;
    Engine::LineRenderer* line = nullptr;
};

TEST_F(LineRenderFollowTest, StartsAsAStraightLineAlongTheHeadsRight) {
    Make(true);
    head->transform().SetLocalRotation(90);  // right is up
    // Called directly so that the layout can be checked before any frame has smoothed the points.
    follow->Start();
    ASSERT_EQ(line->positionCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(line->GetPosition(i).x, 1, 1e-5f);
        // Point 0 is at (1, 2) and each further point is 0.25 higher, which puts point 5 at (1,
        // 3.25).
        EXPECT_NEAR(line->GetPosition(i).y, 2 + 0.25f * static_cast<float>(i), 1e-5f);
    }
}

TEST_F(LineRenderFollowTest, TheTailTrailsTheMovingHeadAndKeepsItsSpacing) {
    Make(true);
    StepFrames(2);
    // The head flies left for a second: the tail streams out behind it (to its right).
    for (int f = 0; f < 120; ++f) {
        // The head moves before the frame runs, so that frame's tail is worked out from the new
        // position. Over 120 frames it covers 2 units.
        head->transform().SetLocalPosition(head->transform().localPosition - Vec3{2.0f / 120, 0, 0});
        StepFrames(1);
    }
    ASSERT_EQ(line->positionCount(), 6);
    EXPECT_NEAR(line->GetPosition(0).x, head->transform().localPosition.x, 1e-5f) << "point 0 sits on the head";
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Only a lower bound, a little under the spacing of 0.25: while the head moves, the
        // smoothed points lag and the gaps need not be exact.
        EXPECT_GT(line->GetPosition(i).x, line->GetPosition(i - 1).x + 0.2f) << "streaming out behind the head";
        EXPECT_NEAR(line->GetPosition(i).y, 2, 1e-4f);
    }
    // The head stops and turns upwards: the tail swings round under it and keeps its spacing.
    for (int f = 0; f < 60; ++f) {
        head->transform().SetLocalPosition(head->transform().localPosition + Vec3{0, 1.0f / 60, 0});
        StepFrames(1);
    }
    // Half a second at rest lets the lag die out, so the spacing can then be held to 0.01.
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
    // Few enough frames that the points are still on their way up, which makes the difference in
    // lag visible.
    StepFrames(3);
    // Each later point has a longer smoothing time, so it lags further behind.
    float lagFirst = head->transform().localPosition.y - line->GetPosition(1).y;
    float lagLast = head->transform().localPosition.y - line->GetPosition(5).y;
    EXPECT_GT(lagFirst, 0);
    EXPECT_GT(lagLast, lagFirst);
    StepSeconds(2);
    for (int i = 0; i < 6; ++i) {
        // Settled, the tail lies level with the raised head: point 0 at (1, 3), point 5 at (2.25,
        // 3).
        EXPECT_NEAR(line->GetPosition(i).x, 1 + 0.25f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(line->GetPosition(i).y, 3, 1e-3f);
    }
}

TEST_F(LineRenderFollowTest, TheWiggleRocksItsObjectInGameTimeUnlessTurnedOff) {
    Make(true);
    StepSeconds(0.3);
    // Read after the frames have run, so it is the same game time that the last wiggle used. The
    // angle swings between -20 and 20 degrees.
    float t = static_cast<float>(Engine::Time().Time());
    EXPECT_NEAR(fin->transform().localRotation, 20 * std::sin(t * 10), 1e-3f);
    follow->UseWiggle = false;
    float held = fin->transform().localRotation;
    StepSeconds(0.2);
    // Exact equality: with the wiggle off, the angle must not be written again with a newer time.
    EXPECT_EQ(fin->transform().localRotation, held);
}

// The tail as it was worked out point by point, each with its own smoothing factors.
Vec3 ReferenceSmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // The floor keeps the division for omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    // A paused frame leaves both position and velocity as they were, and the division by dt
    // further down is never reached with zero.
    if (dt <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * dt;
    // temp has to be computed from the old velocity before this line replaces it. Since the result
    // is compared bit for bit, the order of the operations matters as well.
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = target + (change + temp) * decay;
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // Positive when the step has gone past the target. Going from 0 to 1 and landing on 1.1 gives
    // 1 * 0.1 > 0, so the point is put on the target. As out now equals target, the velocity
    // becomes zero.
    if (dot(target - current, out - target) > 0) {
        out = target;
        velocity = (out - target) * (1.0f / dt);
    }
    return out;
}

// Advances the tail by one frame, from the head to the end. Each goal is measured from the
// previous point's position in this same frame, so the points cannot be handled in another order.
// poses must not be empty and velocities must be at least as long; velocities[0] is not touched,
// because point 0 is copied from the head.
void ReferenceTail(const LineRenderFollow& f, const Engine::Transform& head, float dt, std::vector<Vec3>& poses,
                   std::vector<Vec3>& velocities) {
    Vec3 right(head.right(), 0);
    poses[0] = head.localPosition;
    for (size_t i = 1; i < poses.size(); ++i) {
        Vec3 goal;
        float smoothing = f.smoothSpeed;
        if (f.keepLength) {
            Vec3 d = poses[i] - poses[i - 1];
            float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // The goal lies targetDistance from the previous point, in the direction where this
            // point already is. Two points on one spot have no direction, so the goal is then the
            // previous point itself instead of a division by zero.
            goal = poses[i - 1] + (l > 1e-5f ? d * (1.0f / l) : Vec3{}) * f.targetDistance;
        } else {
            goal = poses[i - 1] + right * f.targetDistance;
            // The smoothing time grows by 1 / trailSpeed per point, so the far end reacts last.
            smoothing = f.smoothSpeed + static_cast<float>(i) / f.trailSpeed;
        }
        poses[i] = ReferenceSmoothDamp(poses[i], goal, velocities[i], smoothing, dt);
    }
}

// Compares bytes rather than values, so even 0 and -0 count as different.
bool SameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0;
}

TEST_F(LineRenderFollowTest, EveryPointHasTheBitsOfDampingItOnItsOwn) {
    struct Case {
        const char* name;
        bool keepLength;
        // smoothSpeed is used as a smoothing time, so the larger 0.3 makes the tail slower, not
        // faster.
        float targetDistance, smoothSpeed;
    };
    for (const Case& c : {Case{"kept length", true, 0.25f, 0.02f}, Case{"kept length, slow", true, 0.12f, 0.3f},
                          Case{"kept length, points on one spot", true, 0.0f, 0.02f},
                          Case{"along the head's right", false, 0.25f, 0.02f}}) {
        SCOPED_TRACE(c.name);
        Make(c.keepLength, c.targetDistance, c.smoothSpeed);
        StepFrames(1);
        // The reference starts from the component's state after one frame and from then on runs on
        // its own results. A difference in a single bit therefore shows up in the frame where it
        // arises.
        std::vector<Vec3> poses = follow->segmentPoses, velocities = follow->segmentVelocities;
        uint32_t seed = 12345;
        auto next = [&seed] {
            // A fixed seed with wrapping 32-bit arithmetic gives the same path on each run.
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies
            // in [0, 1).
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        const float steps[] = {1.0f / 120, 1.0f / 60, 1.0f / 30, 0.002f};
        for (int frame = 0; frame < 400; ++frame) {
            Engine::Transform& h = head->transform();
            // Moves the head by up to 0.1 either way on each axis. Values inside braces are
            // evaluated left to right, so x always takes the first number and y the second.
            h.SetLocalPosition(h.localPosition + Vec3{(next() - 0.5f) * 0.2f, (next() - 0.5f) * 0.2f, 0});
            if (frame % 37 == 0) h.SetLocalRotation(next() * 360);
            // Now and then a paused frame: no game time passes.
            Engine::Time().SetTimeScale(frame % 53 == 7 ? 0.0f : 1.0f);
            StepFrames(1, steps[frame % 4]);
            // Runs after the frame, so DeltaTime is the one the component has just used, zero on a
            // paused frame.
            ReferenceTail(*follow, h, Engine::Time().DeltaTime(), poses, velocities);
            ASSERT_TRUE(SameBits(follow->segmentPoses, poses)) << "frame " << frame;
            ASSERT_TRUE(SameBits(follow->segmentVelocities, velocities)) << "frame " << frame;
            for (int i = 0; i < line->positionCount(); ++i)
                ASSERT_EQ(line->GetPosition(i), poses[static_cast<size_t>(i)]);
        }
        Engine::Time().SetTimeScale(1);
        // The old tail is destroyed and a frame is run before the next case builds another object
        // with the same name and paths.
        Engine::Destroy(tail);
        StepFrames(1);
    }
}

TEST(SmoothDampTest, ClosesOnTheTargetWithoutOvershootingIt) {
    Vec3 v{}, p{0, 0, 0};
    // 200 steps of 1/120 s are about 1.67 s, more than sixteen smoothing times of 0.1 s, so the
    // value has settled by the end.
    for (int k = 0; k < 200; ++k) {
        p = Vintrel::SmoothDamp(p, {1, 0, 0}, v, 0.1f, 1.0f / 120);
        // Checked at each step, because an overshoot that later swings back would not show in the
        // final value.
        ASSERT_LE(p.x, 1.0f);
    }
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(v.x, 0, 1e-2f);
}

}  // namespace
