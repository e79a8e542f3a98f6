#pragma once
/// Pushes every dynamic body that touches this object's colliders (usually a trigger area): each
/// physics step it applies `forceMagnitude` (plus a random variation in ±forceVariation) along
/// `forceAngle` degrees, measured in world space with useGlobalAngle and from the object's own
/// rotation otherwise, once per body at its centre of mass. `drag` and `angularDrag` slow the
/// bodies inside. With useColliderMask only bodies whose touching collider is on a layer of
/// `colliderMask` are pushed.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class AreaEffector2D final : public Component {
public:
    bool useColliderMask = false;
    LayerMask colliderMask = -1;
    float forceAngle = 0;
    bool useGlobalAngle = false;
    float forceMagnitude = 0;
    float forceVariation = 0;
    float drag = 0;
    float angularDrag = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& f) override;

    /// Engine-internal: called by the world before each step.
    void ApplyForces();
    /// Bodies pushed in the last step.
    int BodiesAffected() const { return affected; }

private:
    int affected = 0;
    // This object's colliders, looked up again only when the lifecycle moved.
    std::vector<Collider2D*> ownColliders;
    unsigned long long collidersVersion = ~0ull;
    uint64_t collidersFrees = ~0ull;
};

}  // namespace Engine
