#pragma once
/// A circle of `radius` around the object plus `offset` (scaled by the larger scale axis).
#include "engine/physics/Collider2D.h"

namespace Engine {

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value);

    void Shapes(std::vector<ColliderShape>& out) const override;
    void Fields(FieldVisitor& f) override;

private:
    float radiusValue = 0.5f;
};

}  // namespace Engine
