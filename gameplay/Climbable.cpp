/*
 * Hands the hold's one tuned number to a friction joint as both its force cap and its torque cap,
 * and exposes it to the field visitor.
 */
#include "gameplay/Climbable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/FrictionJoint2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Climbable> registrar("Climbable");
}

void Climbable::ConfigureFriction(Engine::FrictionJoint2D& frictionJoint) const {
    frictionJoint.SetMaxForce(frictionLimit);
    frictionJoint.SetMaxTorque(frictionLimit);
}

void Climbable::Fields(Engine::FieldVisitor& f) { f("frictionLimit", frictionLimit); }

}  // namespace Vintrel
