#pragma once
/// A climber's racket. Its reach sensor keeps an aiming point (`target`) on the shuttle while the
/// shuttle is within reach; when the racket head touches the shuttle, the shuttle's motion is
/// replaced by one push of a force drawn on the segment minForce–maxForce, shifted along +x by
/// the hand's speed (capped at 5).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"

namespace Engine {
class Rigidbody2D;
}

namespace Vintrel {

class CollisionSignal;

class RacketHandler : public Engine::Component {
public:
    static constexpr float MaxHandSpeedBonus = 5;

    /// The hand's body; its speed adds to a hit. Optional.
    Engine::Ref<Engine::Rigidbody2D> handRb;
    /// Reports the shuttle entering and leaving the racket's reach.
    Engine::Ref<CollisionSignal> collisionSignal;
    /// Reports contacts of the racket head.
    Engine::Ref<CollisionSignal> batSignal;
    Engine::Ref<Engine::Transform> target;
    /// Whose racket it is ("player" or "ai"), for the trace.
    std::string side;
    Engine::Vec2 minForce{};
    Engine::Vec2 maxForce{};
    /// Raised at every hit, before the force is applied.
    Engine::Event<> OnBallHit;

    Engine::Ref<Engine::Transform> ballTransform;
    bool ballInRange = false;

    void CollisionSignal_OnPlayerSensed(bool enter, Engine::GameObject* other);
    void BatSignal_OnPlayerSensed(bool enter, Engine::GameObject* other);

    /// The force of the last hit (for the trace and tests).
    Engine::Vec2 LastHitForce() const { return lastHitForce; }

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Connection reachConnection, batConnection;
    Engine::Vec2 lastHitForce{};
};

}  // namespace Vintrel
