#include "engine/camera/CameraConfiner2D.h"

#include <algorithm>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"

namespace Engine {
namespace {
const Registrar<CameraConfiner2D> registrar("CameraConfiner2D");
}

void CameraConfiner2D::Fields(FieldVisitor& f) { f("boundingShape2D", boundingShape2D); }

Vec2 CameraConfiner2D::Confine(Vec2 center, Vec2 halfSize) const {
    PolygonCollider2D* shape = boundingShape2D.Get();
    if (!shape || shape->points().empty()) return center;
    const Transform& t = shape->transform();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{-lo.x, -lo.y};
    for (Vec2 p : shape->points()) {
        Vec2 w = t.TransformPoint(p + shape->offset());
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    auto axis = [](float c, float half, float a, float b) {
        if (b - a <= 2 * half) return (a + b) * 0.5f;  // bigger than the bounds: centre it
        return Clamp(c, a + half, b - half);
    };
    return {axis(center.x, halfSize.x, lo.x, hi.x), axis(center.y, halfSize.y, lo.y, hi.y)};
}

}  // namespace Engine
