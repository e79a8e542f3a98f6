#pragma once
/// A collectible star with a countdown ring. Collected by contact (TriggerCollected is wired to
/// the star's sensor), placed and timed by MoveToPosition where a mode shows stars for a while.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class SpriteRenderer;
class ParticleSystem;
class Collider2D;
}  // namespace Engine

namespace Vintrel {

class Trigger;
class ArcShape;

class StarHandler : public Engine::Component {
public:
    Engine::Ref<Engine::SpriteRenderer> starSprite;
    Engine::Ref<Engine::SpriteRenderer> glowSprite;
    Engine::Ref<Engine::ParticleSystem> starParticle;
    Engine::Ref<Engine::Collider2D> starCollider;
    Engine::Ref<Trigger> trigger;
    Engine::Ref<ArcShape> outlineShape;
    /// Seconds a placed star stays.
    float endTime = 2;

    void TriggerCollected();
    /// Shows the star at `position` with a full ring that runs out over endTime.
    void MoveToPosition(Engine::Vec3 position);
    void Disable();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
