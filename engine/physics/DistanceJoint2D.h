#pragma once
/// Keeps the anchors `distance` apart: a rigid rod, or with maxDistanceOnly a rope that only stops
/// them from moving further apart. With autoConfigureDistance the distance is taken from the
/// bodies when the joint is made.
#include "engine/physics/Joint2D.h"

namespace Engine {

class DistanceJoint2D final : public Joint2D {
public:
    DistanceJoint2D() : Joint2D(false) {}

    float distance() const { return distanceValue; }
    void SetDistance(float value);
    bool autoConfigureDistance() const { return autoDistance; }
    void SetAutoConfigureDistance(bool value);
    bool maxDistanceOnly() const { return ropeOnly; }
    void SetMaxDistanceOnly(bool value);

    void Fields(FieldVisitor& f) override;
    b2Joint* CreateJoint(b2World& world, const JointBodies& bodies) override;

private:
    float distanceValue = 1;
    bool autoDistance = true;
    bool ropeOnly = false;
};

}  // namespace Engine
