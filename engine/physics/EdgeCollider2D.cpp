/*
 * Hands its points, shifted by the collider's offset, to the fixture builder as one open chain,
 * and reports a shape change whenever the points are set or loaded.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<EdgeCollider2D> registrar("EdgeCollider2D");
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> value) {
    pointList = std::move(value);
    ShapeChanged();
}

void EdgeCollider2D::Shapes(std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Chain;
    for (Vec2 p : pointList) s.points.push_back(p + offset());
    out.push_back(std::move(s));
}

void EdgeCollider2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("points", pointList);
    // Loading writes pointList directly, bypassing SetPoints.
    if (f.Reading()) ShapeChanged();
}

}  // namespace Engine
