/*
 * Clamps a view centre against the world-space box around a polygon. Confine rebuilds that box
 * only when the shape, its pose, its offset or its points differ from the copies kept by the last
 * rebuild, then treats each axis on its own. With no shape, or one without points, the centre
 * comes back unchanged.
 */
#include "engine/camera/CameraConfiner2D.h"

#include <algorithm>
#include <cstring>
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
    const Transform::WorldPose& pose = t.World();
    const std::vector<Vec2>& points = shape->points();
    Vec2 offset = shape->offset();
    // The comparisons below work on raw bytes, so these types must hold nothing but their floats;
    // padding could differ between equal values and force a rebuild.
    static_assert(sizeof(Transform::WorldPose) == 7 * sizeof(float) && sizeof(Vec2) == 2 * sizeof(float));
    bool same = keptShape == shape && std::memcmp(&keptPose, &pose, sizeof pose) == 0 &&
                std::memcmp(&keptOffset, &offset, sizeof offset) == 0 && keptPoints.size() == points.size() &&
                std::memcmp(keptPoints.data(), points.data(), points.size() * sizeof(Vec2)) == 0;
    if (!same) {
        Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        // Starts as an inverted box, so the first point sets both corners.
        Vec2 hi{-lo.x, -lo.y};
        for (Vec2 p : points) {
            Vec2 w = t.TransformPoint(p + offset);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
        keptShape = shape;
        keptPose = pose;
        keptOffset = offset;
        keptPoints.assign(points.begin(), points.end());
        keptLo = lo;
        keptHi = hi;
    }
    Vec2 lo = keptLo, hi = keptHi;
    auto axis = [](float c, float half, float a, float b) {
        if (b - a <= 2 * half) return (a + b) * 0.5f;  // bigger than the bounds: centre it
        // With bounds 0 to 10 and a half-size of 3, a centre of 9 becomes 7; a half-size of 6
        // takes the branch above and gives 5.
        return Clamp(c, a + half, b - half);
    };
    return {axis(center.x, halfSize.x, lo.x, hi.x), axis(center.y, halfSize.y, lo.y, hi.y)};
}

}  // namespace Engine
