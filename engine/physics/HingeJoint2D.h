#pragma once
/// A pin: the two bodies share the anchor point and turn freely about it, optionally within angle
/// limits and driven by a motor. The joint angle is this body's rotation relative to the connected
/// one, measured from their relative rotation when the joint was made (degrees).
#include "engine/physics/Joint2D.h"

namespace Engine {

struct JointAngleLimits2D {
    float min = 0;  // degrees
    float max = 0;
    void Fields(FieldVisitor& f) {
        f("min", min);
        f("max", max);
    }
};

struct JointMotor2D {
    float motorSpeed = 0;  // degrees per second
    float maxMotorTorque = 10000;
    void Fields(FieldVisitor& f) {
        f("motorSpeed", motorSpeed);
        f("maxMotorTorque", maxMotorTorque);
    }
};

class HingeJoint2D final : public Joint2D {
public:
    bool useLimits() const { return limitsOn; }
    void SetUseLimits(bool value);
    JointAngleLimits2D limits() const { return limitValues; }
    void SetLimits(JointAngleLimits2D value);
    bool useMotor() const { return motorOn; }
    void SetUseMotor(bool value);
    JointMotor2D motor() const { return motorValues; }
    void SetMotor(JointMotor2D value);

    /// Degrees, and degrees per second (0 while not connected).
    float jointAngle() const;
    float jointSpeed() const;

    void Fields(FieldVisitor& f) override;
    b2Joint* CreateJoint(b2World& world, const JointBodies& bodies) override;

private:
    void ApplyLimitsAndMotor();

    bool limitsOn = false;
    JointAngleLimits2D limitValues;
    bool motorOn = false;
    JointMotor2D motorValues;
};

}  // namespace Engine
