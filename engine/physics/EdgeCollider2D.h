#pragma once
/// An open line through `points` (local space), solid from both sides. Made as a Box2D chain, so
/// bodies slide across its joints smoothly.
#include "engine/physics/Collider2D.h"

namespace Engine {

class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return pointList; }
    void SetPoints(std::vector<Vec2> value);

    void Shapes(std::vector<ColliderShape>& out) const override;
    void Fields(FieldVisitor& f) override;

private:
    std::vector<Vec2> pointList{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace Engine
