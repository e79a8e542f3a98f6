/*
 * Describes a rectangle as one four-cornered polygon; setting a new size or reading the fields
 * makes the base class build its fixtures again.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<BoxCollider2D> registrar("BoxCollider2D");
}

void BoxCollider2D::SetSize(Vec2 value) {
    if (sizeValue == value) return;
    sizeValue = value;
    ShapeChanged();
}

void BoxCollider2D::Shapes(std::vector<ColliderShape>& out) const {
    Vec2 h = sizeValue * 0.5f, o = offset();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    // Counter-clockwise from the lower left: size {2, 1} without offset starts at (-1, -0.5).
    s.points = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
    out.push_back(std::move(s));
}

void BoxCollider2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("size", sizeValue);
    if (f.Reading()) ShapeChanged();
}

}  // namespace Engine
