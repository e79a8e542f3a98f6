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
}  // namespace

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    Vec3 out = target + (change + temp) * decay;
    // No overshoot: a point that would pass its goal stops on it.
    if (Dot(target - current, out - target) > 0) {
        out = target;
        velocity = (out - target) * (1.0f / dt);
    }
    return out;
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
    Vec3 right(head->right(), 0);
    segmentPoses[0] = head->localPosition;
    for (size_t i = 1; i < segmentPoses.size(); ++i) {
        Vec3 goal;
        float smoothing = smoothSpeed;
        if (keepLength) {
            goal = segmentPoses[i - 1] + Normalized(segmentPoses[i] - segmentPoses[i - 1]) * targetDistance;
        } else {
            goal = segmentPoses[i - 1] + right * targetDistance;
            smoothing = smoothSpeed + static_cast<float>(i) / trailSpeed;
        }
        segmentPoses[i] = SmoothDamp(segmentPoses[i], goal, segmentVelocities[i], smoothing, dt);
    }
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetPositions(segmentPoses);
}

}  // namespace Vintrel
