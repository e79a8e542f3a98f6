/*
 * Builds a Box2D revolute joint and converts between the degrees used here and Box2D's radians.
 * Limit and motor setters store their value and push the whole set to the live joint through
 * ApplyLimitsAndMotor, so the joint keeps its angle. CreateJoint fills the same settings into a
 * new joint, so a setting added to one must be added to the other.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsInternal.h"

namespace Engine {
namespace {
using namespace PhysicsInternal;
const Registrar<HingeJoint2D> registrar("HingeJoint2D");
}  // namespace

void HingeJoint2D::SetUseLimits(bool value) {
    limitsOn = value;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D value) {
    limitValues = value;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetUseMotor(bool value) {
    motorOn = value;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetMotor(JointMotor2D value) {
    motorValues = value;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::ApplyLimitsAndMotor() {
    auto* j = static_cast<b2RevoluteJoint*>(Joint());
    if (!j) return;
    // Box2D requires lower <= upper, so swapped limits are sorted: min 30 and max -10 become -10
    // to 30 degrees.
    float lo = std::min(limitValues.min, limitValues.max) * Deg2Rad;
    float hi = std::max(limitValues.min, limitValues.max) * Deg2Rad;
    j->SetLimits(lo, hi);
    j->EnableLimit(limitsOn);
    j->SetMotorSpeed(motorValues.motorSpeed * Deg2Rad);
    j->SetMaxMotorTorque(motorValues.maxMotorTorque);
    j->EnableMotor(motorOn);
    // Body B is this object's own body, as set in CreateJoint. A sleeping body is not simulated,
    // so it is woken for the new settings to act.
    j->GetBodyB()->SetAwake(true);
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(Joint());
    return j ? j->GetJointAngle() * Rad2Deg : 0;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(Joint());
    return j ? j->GetJointSpeed() * Rad2Deg : 0;
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, const JointBodies& bodies) {
    Vec2 ownWorld, connectedWorld;
    ResolveAnchors(bodies, ownWorld, connectedWorld);
    b2RevoluteJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = bodies.connected->GetLocalPoint(ToB2(connectedWorld));
    def.localAnchorB = bodies.own->GetLocalPoint(ToB2(ownWorld));
    // Makes the current pose angle 0: with own at 50 degrees and connected at 20, the reference is
    // 30, and turning own to 60 reads as 10. Each rebuild, for example after SetAnchor, measures a
    // new zero.
    def.referenceAngle = bodies.own->GetAngle() - bodies.connected->GetAngle();
    def.enableLimit = limitsOn;
    def.lowerAngle = std::min(limitValues.min, limitValues.max) * Deg2Rad;
    def.upperAngle = std::max(limitValues.min, limitValues.max) * Deg2Rad;
    def.enableMotor = motorOn;
    def.motorSpeed = motorValues.motorSpeed * Deg2Rad;
    def.maxMotorTorque = motorValues.maxMotorTorque;
    def.collideConnected = enableCollision();
    return world.CreateJoint(&def);
}

void HingeJoint2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("useLimits", limitsOn);
    f("limits", limitValues);
    f("useMotor", motorOn);
    f("motor", motorValues);
    if (f.Reading()) ApplyLimitsAndMotor();
}

}  // namespace Engine
