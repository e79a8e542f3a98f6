/*
 * Describes one circle in local space, before scale; a new radius or a read of the fields has the
 * base class build the fixture again.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<CircleCollider2D> registrar("CircleCollider2D");
}

void CircleCollider2D::SetRadius(float value) {
    if (radiusValue == value) return;
    radiusValue = value;
    ShapeChanged();
}

void CircleCollider2D::Shapes(std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = offset();
    s.radius = radiusValue;
    out.push_back(std::move(s));
}

void CircleCollider2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("radius", radiusValue);
    // Comes after the radius is read, so the rebuild uses it.
    if (f.Reading()) ShapeChanged();
}

}  // namespace Engine
