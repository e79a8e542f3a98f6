#pragma once
/// A tail drawn by the line renderer on this object: its first point sits on `target` and every
/// later point trails the one before it with critically damped smoothing, keeping its spacing.
/// An optional `wiggleTransform` is rocked back and forth (a fin, a kite's head).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class LineRenderer;
}

namespace Vintrel {

class LineRenderFollow : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Engine::Transform> wiggleTransform;
    int numberOfPoints = 10;
    /// Not used.
    int lockedPoints = 0;
    /// Spacing between points.
    float targetDistance = 0.2f;
    /// Smoothing time, seconds.
    float smoothSpeed = 0.02f;
    float trailSpeed = 350;
    /// Radians per second.
    float wiggleSpeed = 10;
    /// Degrees.
    float wiggleMagnitude = 20;
    bool keepLength = true;
    bool UseWiggle = true;
    Engine::Ref<Engine::LineRenderer> lineRenderer;
    std::vector<Engine::Vec3> segmentPoses;
    std::vector<Engine::Vec3> segmentVelocities;

    void Start() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Lays the tail out straight from the target along its right direction.
    void ResetPositions();
};

/// Critically damped smoothing towards `target` over about `smoothTime` seconds; `velocity` is
/// the state carried between calls.
Engine::Vec3 SmoothDamp(Engine::Vec3 current, Engine::Vec3 target, Engine::Vec3& velocity, float smoothTime, float dt);

}  // namespace Vintrel
