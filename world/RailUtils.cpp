/*
 * Projects positions onto a polyline. The anchor overloads turn anchors into plain points and
 * forward to the point overloads, so both share one algorithm.
 */
#include "world/RailUtils.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "world/Rail2D.h"

namespace Vintrel::RailUtils {

namespace {

using Engine::Vec3;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float SqrDistance(Vec3 a, Vec3 b) { return Dot(a - b, a - b); }

// Measures t along the segment from v1 and clamps it to the ends. From (0,0,0) to (4,0,0), pos
// (3,2,0) gives t = 3 and the result (3,0,0); pos (6,2,0) gives t = 6, and 36 > 16 returns v2.
Vec3 ProjectOnSegment(Vec3 v1, Vec3 v2, Vec3 pos) {
    Vec3 d = v2 - v1;
    float sqrLength = Dot(d, d);
    float length = std::sqrt(sqrLength);
    // A segment of almost no length gets a zero direction instead of a division by zero; t is then
    // 0 and the result is v1.
    Vec3 dir = length > 0.00001f ? d * (1.0f / length) : Vec3{};
    float t = Dot(pos - v1, dir);
    if (t < 0) return v1;
    if (t * t > sqrLength) return v2;
    return v1 + dir * t;
}

std::vector<Vec3> Points(const std::vector<Engine::Ref<RailAnchor2D>>& anchors) {
    std::vector<Vec3> out;
    out.reserve(anchors.size());
    for (const auto& a : anchors) out.push_back(a ? a->transform().position() : Vec3{});
    return out;
}

}  // namespace

int GetClosestNode(Vec3 pos, const std::vector<Vec3>& points) {
    int best = 0;
    float bestSqr = 0;
    // A best distance of 0 counts as none yet, so an anchor right at pos gives way to the next.
    for (size_t i = 0; i < points.size(); ++i) {
        float d = SqrDistance(points[i], pos);
        if (bestSqr == 0 || d < bestSqr) {
            best = static_cast<int>(i);
            bestSqr = d;
        }
    }
    return best;
}

Vec3 ProjectPositionOnRail(Vec3 pos, const std::vector<Vec3>& points) {
    int n = static_cast<int>(points.size());
    // A single point is its own projection and an empty rail leaves pos unchanged; below here
    // at(0) and at(1) exist.
    if (n < 2) return n == 1 ? points[0] : pos;
    int k = GetClosestNode(pos, points);
    auto at = [&](int i) { return points[static_cast<size_t>(i)]; };
    if (k == 0) return ProjectOnSegment(at(0), at(1), pos);
    if (k == n - 1) return ProjectOnSegment(at(k), at(n - 2), pos);
    // An inner point has a segment on each side; on a tie the earlier one wins.
    Vec3 p1 = ProjectOnSegment(at(k - 1), at(k), pos);
    Vec3 p2 = ProjectOnSegment(at(k + 1), at(k), pos);
    return SqrDistance(p1, pos) <= SqrDistance(p2, pos) ? p1 : p2;
}

int GetClosestNode(Vec3 pos, const std::vector<Engine::Ref<RailAnchor2D>>& anchors) {
    return GetClosestNode(pos, Points(anchors));
}

Vec3 ProjectPositionOnRail(Vec3 pos, const std::vector<Engine::Ref<RailAnchor2D>>& anchors) {
    return ProjectPositionOnRail(pos, Points(anchors));
}

}  // namespace Vintrel::RailUtils
