#pragma once
/// A capsule filling `size`: two half circles joined by a box, along `direction`. A capsule whose
/// length is no more than its width is a circle.
#include "engine/physics/Collider2D.h"

namespace Engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D final : public Collider2D {
public:
    Vec2 size() const { return sizeValue; }
    void SetSize(Vec2 value);
    CapsuleDirection2D direction() const { return directionValue; }
    void SetDirection(CapsuleDirection2D value);

    void Shapes(std::vector<ColliderShape>& out) const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec2 sizeValue{0.5f, 1};
    CapsuleDirection2D directionValue = CapsuleDirection2D::Vertical;
};

}  // namespace Engine
