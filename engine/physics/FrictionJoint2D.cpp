/*
 * Builds a Box2D friction joint at the resolved anchors. Force and torque limits can change on a
 * live joint, so their setters write straight to it instead of asking for a rebuild through
 * Changed(); without a joint the value is just stored for CreateJoint.
 */
#include "engine/physics/FrictionJoint2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {
namespace {
using namespace PhysicsInternal;
const Registrar<FrictionJoint2D> registrar("FrictionJoint2D");
}  // namespace

void FrictionJoint2D::SetMaxForce(float value) {
    // Box2D asserts that these limits are not negative, so lower values become 0.
    maxForceValue = std::max(value, 0.0f);
    if (auto* j = static_cast<b2FrictionJoint*>(Joint())) j->SetMaxForce(maxForceValue);
}

void FrictionJoint2D::SetMaxTorque(float value) {
    maxTorqueValue = std::max(value, 0.0f);
    if (auto* j = static_cast<b2FrictionJoint*>(Joint())) j->SetMaxTorque(maxTorqueValue);
}

b2Joint* FrictionJoint2D::CreateJoint(b2World& world, const JointBodies& bodies) {
    Vec2 ownWorld, connectedWorld;
    ResolveAnchors(bodies, ownWorld, connectedWorld);
    b2FrictionJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = bodies.connected->GetLocalPoint(ToB2(connectedWorld));
    def.localAnchorB = bodies.own->GetLocalPoint(ToB2(ownWorld));
    def.maxForce = maxForceValue;
    def.maxTorque = maxTorqueValue;
    def.collideConnected = enableCollision();
    return world.CreateJoint(&def);
}

void FrictionJoint2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("maxForce", maxForceValue);
    f("maxTorque", maxTorqueValue);
    if (f.Reading()) {
        // Loaded values were written directly into the fields; the setters clamp them and pass
        // them to a live joint.
        SetMaxForce(maxForceValue);
        SetMaxTorque(maxTorqueValue);
    }
}

}  // namespace Engine
