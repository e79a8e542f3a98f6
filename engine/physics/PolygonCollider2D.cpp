/*
 * Turns a list of outline points into one polygon shape shifted by the collider's offset, and
 * calls ShapeChanged after the points are set or read so that a new outline does not go unnoticed.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<PolygonCollider2D> registrar("PolygonCollider2D");
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> value) {
    pointList = std::move(value);
    ShapeChanged();
}

void PolygonCollider2D::Shapes(std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    for (Vec2 p : pointList) s.points.push_back(p + offset());
    out.push_back(std::move(s));
}

void PolygonCollider2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("points", pointList);
    if (f.Reading()) ShapeChanged();
}

}  // namespace Engine
