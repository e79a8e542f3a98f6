#pragma once
/// Marks a slippery hold: a hand on it is pinned to the climber's sliding body, which a friction
/// joint of this strength ties to the hold, so the hand slides under the climber's weight.
#include "engine/core/Component.h"

namespace Engine {
class FrictionJoint2D;
}

namespace Vintrel {

class Climbable : public Engine::Component {
public:
    /// The friction joint's maximum force and torque while a hand slides here.
    float frictionLimit = 10;

    void ConfigureFriction(Engine::FrictionJoint2D& frictionJoint) const;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
