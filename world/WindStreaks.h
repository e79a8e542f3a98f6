#pragma once
/// Shows a wind area's gusts: the particle system on this object (a child of the area, with a
/// cone emitter) streams across the area from its upwind edge, as thickly as the area's current
/// force against its strongest, and stops in a calm.
#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {
class AreaEffector2D;
class ParticleSystem;
}  // namespace Engine

namespace Vintrel {

class WindStreaks : public Engine::Component {
public:
    /// The wind's area (taken from the parent object when not set).
    Engine::Ref<Engine::AreaEffector2D> effector2D;
    /// Streaks a second at the strongest gust.
    float maxRate = 14;
    /// The force of the strongest gust; streaks thin out below it.
    float maxForce = 5;
    /// Streak speed at the strongest gust, units per second.
    float maxSpeed = 5;
    /// Half the area's extent along the wind: streaks start this far upwind of its centre and
    /// live until they have crossed it.
    float halfLength = 2.5f;

    void Start() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<Engine::ParticleSystem> particles;
    // What the settings and the pose were worked out from last, and what they came to: a frame
    // whose inputs are the same bit for bit would work out the same again.
    float inputs[6] = {};
    bool worked = false;
    float rate = 0, speed = 0, lifetime = 0;
    // The pose this object had after it was last placed on the upwind edge (none yet: 0).
    uint64_t placedStamp = 0;
};

}  // namespace Vintrel
