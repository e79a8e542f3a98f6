#pragma once
/// A polygon outline (`points`, local space, either winding, convex or not). The world splits it
/// into convex pieces; a degenerate outline makes no fixtures.
#include "engine/physics/Collider2D.h"

namespace Engine {

class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return pointList; }
    void SetPoints(std::vector<Vec2> value);

    void Shapes(std::vector<ColliderShape>& out) const override;
    void Fields(FieldVisitor& f) override;

private:
    std::vector<Vec2> pointList{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace Engine
