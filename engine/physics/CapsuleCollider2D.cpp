/*
 * Breaks a capsule into two cap circles and a joining box, or one circle when it is too short for
 * a box. The base class calls Shapes during a build and puts the pieces on one body. A changed
 * value or a field read ends in ShapeChanged, which rebuilds while the collider is enabled.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/EnumField.h"

namespace Engine {
namespace {
const Registrar<CapsuleCollider2D> registrar("CapsuleCollider2D");
constexpr std::array<const char*, 2> DirectionNames{"Vertical", "Horizontal"};
}  // namespace

void CapsuleCollider2D::SetSize(Vec2 value) {
    if (sizeValue == value) return;
    sizeValue = value;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
    if (directionValue == value) return;
    directionValue = value;
    ShapeChanged();
}

void CapsuleCollider2D::Shapes(std::vector<ColliderShape>& out) const {
    bool vertical = directionValue == CapsuleDirection2D::Vertical;
    float width = vertical ? sizeValue.x : sizeValue.y;
    float length = vertical ? sizeValue.y : sizeValue.x;
    float r = 0.5f * width;
    // The default upright {0.5, 1} gives r 0.25 and half 0.25. An upright {2, 1} gives r 1 and
    // half 0, as the maximum keeps it from going negative.
    float half = std::max(0.0f, 0.5f * length - r);  // centre to each cap centre
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
    Vec2 o = offset();
    for (float sign : {-1.0f, 1.0f}) {
        if (half <= 0 && sign > 0) break;  // a single circle
        ColliderShape cap;
        cap.kind = ColliderShape::Kind::Circle;
        cap.center = o + axis * (sign * half);
        cap.radius = r;
        out.push_back(std::move(cap));
    }
    if (half <= 0) return;
    ColliderShape box;
    box.kind = ColliderShape::Kind::Polygon;
    // The box ends at the cap centres, so the circles supply the rounded ends.
    box.points = {o - axis * half - side * r, o + axis * half - side * r, o + axis * half + side * r,
                  o - axis * half + side * r};
    out.push_back(std::move(box));
}

void CapsuleCollider2D::Fields(FieldVisitor& f) {
    BaseFields(f);
    f("size", sizeValue);
    PhysicsInternal::EnumField(f, "direction", directionValue, DirectionNames);
    if (f.Reading()) ShapeChanged();
}

}  // namespace Engine
