#pragma once
/// The spring that keeps one limb of the ragdoll near its rest angle: a torque proportional to
/// the angle error, limited to maxTorque. The climber steps it every physics step and rewrites
/// its constant and limit when it lands on ground or grabs a hold.
#include "engine/core/Component.h"

namespace Engine {
class Rigidbody2D;
class Collider2D;
}  // namespace Engine

namespace Vintrel {

class Balance : public Engine::Component {
public:
    /// Torque per degree of error.
    float springConstant = 100;
    /// Rest angle (degrees) of the limb's local rotation.
    float targetAngle = 0;
    float maxTorque = 100;
    Engine::Ref<Engine::Rigidbody2D> rb;
    Engine::Ref<Engine::Collider2D> myCollider;

    void Awake() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// One spring step: a continuous torque for this physics step.
    void PhysicsLoop();
    /// Turns the limb's collider off for 0.1 s of game time.
    void Refresh();

    /// The torque for a limb at `currentAngle` (degrees, any range) with these settings.
    static float SpringTorque(float currentAngle, float targetAngle, float springConstant, float maxTorque);
    /// The signed shortest turn from `from` to `to`, in (-180, 180].
    static float AngleError(float from, float to);
};

}  // namespace Vintrel
