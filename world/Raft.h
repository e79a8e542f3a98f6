#pragma once
/// A raft: a dynamic body floating on a water surface. Each physics step it is lifted in
/// proportion to how deep it sits (up to `floatForce` fully under), and damped, so it bobs and
/// settles, lower with a climber on it. It may drift to and fro by `drift` either side of where
/// it started, at `driftSpeed`, on the game clock (the same drift in every play).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Collider2D;
class Rigidbody2D;
}  // namespace Engine

namespace Vintrel {

class Raft : public Engine::Component {
public:
    /// Height of the water's surface it floats on.
    float surface = 0;
    /// The raft's own height: the lift grows with the part of it below the surface.
    float height = 0.5f;
    /// Lift when fully under, newtons.
    float floatForce = 80;
    /// Newtons per unit per second against its vertical speed.
    float damping = 14;
    /// Half the distance it drifts across; 0 keeps it in place.
    float drift = 0;
    /// Units per second.
    float driftSpeed = 0.3f;
    /// A stranding raft (one no hold can be reached from) never counts as carrying.
    bool strands = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Engine::Collision2D& c) override;
    void OnCollisionExit2D(const Engine::Collision2D& c) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Where the drift wants it across at game time `t`.
    float DriftTarget(double t) const;
    /// A part of the climber rests on its deck (touching it, not below the deck), and the deck is
    /// not under water.
    bool Carries() const;
    /// Some enabled raft that does not strand carries the climber.
    static bool AnyCarries();

private:
    void Enter(Engine::Collider2D* other);
    void Leave(Engine::Collider2D* other);
    Engine::Ref<Engine::Rigidbody2D> rb;
    std::vector<Engine::Ref<Engine::Collider2D>> touching;
    float homeX = 0;
    double startTime = 0;
    bool started = false;
};

}  // namespace Vintrel
