#pragma once
/// A rectangle of `size`, centred on the object plus `offset`.
#include "engine/physics/Collider2D.h"

namespace Engine {

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return sizeValue; }
    void SetSize(Vec2 value);

    void Shapes(std::vector<ColliderShape>& out) const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec2 sizeValue{1, 1};
};

}  // namespace Engine
