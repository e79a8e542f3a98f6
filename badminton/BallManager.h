#pragma once
/// The shuttle of the badminton match: parked at a serve spot (frozen, no trail), released for a
/// serve (falls from where it was parked), trailed while in flight, and reporting its landing.
/// Any touch that is not the ground plays the hit sound; touching an object tagged "Ground"
/// raises OnGroundTouch and freezes the shuttle where it landed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"

namespace Engine {
class Rigidbody2D;
class TrailRenderer;
}  // namespace Engine

namespace Vintrel {

class BallManager : public Engine::Component {
public:
    /// Gravity and drag are set on the body in the scene.
    Engine::Ref<Engine::Rigidbody2D> rb;
    Engine::Ref<Engine::TrailRenderer> trailRenderer;
    /// Raised with the shuttle's own transform when it lands.
    Engine::Event<Engine::Transform*> OnGroundTouch;

    /// Parks the shuttle at `position`: trail off, every constraint on.
    void GoToPosition(Engine::Vec3 position);
    /// Lets the parked shuttle fall from where it is (no initial velocity) and starts the trail.
    void StartServe();

    /// True while the body is frozen (parked or landed).
    bool IsParked() const;

    void OnCollisionEnter2D(const Engine::Collision2D& c) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine EnableTrail();
    void Freeze();
    Engine::RoutineHandle trailRoutine;
};

}  // namespace Vintrel
