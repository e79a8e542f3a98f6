#pragma once
/// Friction between two bodies at the anchor: relative sliding is resisted by at most `maxForce`
/// and relative turning by at most `maxTorque`, so a body held this way slips under a larger load.
#include "engine/physics/Joint2D.h"

namespace Engine {

class FrictionJoint2D final : public Joint2D {
public:
    float maxForce() const { return maxForceValue; }
    void SetMaxForce(float value);
    float maxTorque() const { return maxTorqueValue; }
    void SetMaxTorque(float value);

    void Fields(FieldVisitor& f) override;
    b2Joint* CreateJoint(b2World& world, const JointBodies& bodies) override;

private:
    float maxForceValue = 1;
    float maxTorqueValue = 1;
};

}  // namespace Engine
