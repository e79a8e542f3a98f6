#include "world/LineRenderFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<LineRenderFollow> registrar("LineRenderFollow");

using Engine::Vec3;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(Vec3 v) {
    float l = std::sqrt(Dot(v, v));
    return l > 1e-5f ? v * (1.0f / l) : Vec3{};
}

/// SmoothDamp's factors for one smoothing time and step, shared by every point damped with them.
struct Damping {
    float omega, decay;
};

Damping DampingFor(float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

/// One SmoothDamp step with its factors worked out already (dt > 0): the same operations in the
/// same order, so the same bits.
inline Vec3 Damp(Vec3 current, Vec3 target, Vec3& velocity, Damping k, float dt) {
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * k.omega) * dt;
    velocity = (velocity - temp * k.omega) * k.decay;
    Vec3 out = target + (change + temp) * k.decay;
    // No overshoot: a point that would pass its goal stops on it.
    if (Dot(target - current, out - target) > 0) {
        out = target;
        velocity = (out - target) * (1.0f / dt);
    }
    return out;
}
}  // namespace

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    return Damp(current, target, velocity, DampingFor(smoothTime, dt), dt);
}

void LineRenderFollow::Fields(Engine::FieldVisitor& f) {
    f("target", target);
    f("wiggleTransform", wiggleTransform);
    f("numberOfPoints", numberOfPoints);
    f("lockedPoints", lockedPoints);
    f("targetDistance", targetDistance);
    f("smoothSpeed", smoothSpeed);
    f("trailSpeed", trailSpeed);
    f("wiggleSpeed", wiggleSpeed);
    f("wiggleMagnitude", wiggleMagnitude);
    f("keepLength", keepLength);
    f("UseWiggle", UseWiggle);
}

void LineRenderFollow::Start() {
    lineRenderer = GetComponent<Engine::LineRenderer>();
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetPositionCount(std::max(0, numberOfPoints));
    ResetPositions();
}

void LineRenderFollow::ResetPositions() {
    size_t n = static_cast<size_t>(std::max(0, numberOfPoints));
    segmentPoses.assign(n, Vec3{});
    segmentVelocities.assign(n, Vec3{});
    Engine::Transform* head = target.Get();
    if (n == 0 || !head) return;
    Vec3 right(head->right(), 0);
    segmentPoses[0] = head->localPosition;
    for (size_t i = 1; i < n; ++i) segmentPoses[i] = segmentPoses[i - 1] + right * targetDistance;
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetPositions(segmentPoses);
}

void LineRenderFollow::Update() {
    float t = static_cast<float>(Engine::Time().Time());
    if (Engine::Transform* wiggle = wiggleTransform.Get(); wiggle && UseWiggle)
        wiggle->SetLocalRotation(wiggleMagnitude * std::sin(t * wiggleSpeed));
    Engine::Transform* head = target.Get();
    if (!head || segmentPoses.empty()) return;
    float dt = Engine::Time().DeltaTime();
    segmentPoses[0] = head->localPosition;
    // A step of no time leaves every later point where it is (as SmoothDamp would; a NaN step
    // still goes through it).
    if (!(dt <= 0)) {
        Vec3* poses = segmentPoses.data();
        Vec3* velocities = segmentVelocities.data();
        const size_t n = segmentPoses.size();
        if (keepLength) {
            // One smoothing time for every point: its factors are worked out once a frame.
            const Damping k = DampingFor(smoothSpeed, dt);
            for (size_t i = 1; i < n; ++i) {
                Vec3 goal = poses[i - 1] + Normalized(poses[i] - poses[i - 1]) * targetDistance;
                poses[i] = Damp(poses[i], goal, velocities[i], k, dt);
            }
        } else {
            Vec3 right(head->right(), 0);
            for (size_t i = 1; i < n; ++i) {
                Vec3 goal = poses[i - 1] + right * targetDistance;
                float smoothing = smoothSpeed + static_cast<float>(i) / trailSpeed;
                poses[i] = Damp(poses[i], goal, velocities[i], DampingFor(smoothing, dt), dt);
            }
        }
    }
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetPositions(segmentPoses);
}

}  // namespace Vintrel
