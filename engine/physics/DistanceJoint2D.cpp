/*
 * Builds a Box2D distance joint whose minimum and maximum length decide between rod and rope. The
 * setters only store values and call Changed(), so a new setting takes effect when PreStep next
 * remakes the joint.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {
namespace {
using namespace PhysicsInternal;
const Registrar<DistanceJoint2D> registrar("DistanceJoint2D");
}  // namespace

void DistanceJoint2D::SetDistance(float value) {
    // An explicit distance turns auto-configuration off, or CreateJoint would overwrite it with
    // the measured one.
    distanceValue = std::max(value, 0.0f);
    autoDistance = false;
    Changed();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool value) {
    autoDistance = value;
    Changed();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool value) {
    ropeOnly = value;
    Changed();
}

b2Joint* DistanceJoint2D::CreateJoint(b2World& world, const JointBodies& bodies) {
    Vec2 ownWorld, connectedWorld;
    ResolveAnchors(bodies, ownWorld, connectedWorld);
    if (autoDistance) distanceValue = Vec2::Distance(ownWorld, connectedWorld);
    b2DistanceJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = bodies.connected->GetLocalPoint(ToB2(connectedWorld));
    def.localAnchorB = bodies.own->GetLocalPoint(ToB2(ownWorld));
    def.length = distanceValue;
    def.maxLength = distanceValue;
    // With distance 2 a rope may be 0 to 2 long, while a rod has both limits at 2. Zero stiffness
    // leaves out the spring, so only these limits act.
    def.minLength = ropeOnly ? 0.0f : distanceValue;
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = enableCollision();
    return world.CreateJoint(&def);
}

void DistanceJoint2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("distance", distanceValue);
    f("autoConfigureDistance", autoDistance);
    f("maxDistanceOnly", ropeOnly);
}

}  // namespace Engine
