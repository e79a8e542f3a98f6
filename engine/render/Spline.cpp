/*
 * Holds the points of a 2D curve and turns them into a polyline. Access by index is forgiving: a
 * bad index reads as a neutral value and writes nothing. Tessellate reads the stored tangents as
 * they are, so a caller wanting smooth joints first writes the results of ContinuousTangents back
 * into the points.
 */
#include "engine/render/Spline.h"

#include <algorithm>

namespace Engine {

void SplinePoint::Fields(FieldVisitor& f) {
    f("position", position);
    f("leftTangent", leftTangent);
    f("rightTangent", rightTangent);
    f("mode", mode);
    f("height", height);
    f("corner", corner);
}

void Spline::Fields(FieldVisitor& f) {
    f("points", points);
    f("isOpenEnded", isOpenEnded);
}

Vec2 Spline::GetPosition(int i) const { return Valid(i) ? points[static_cast<size_t>(i)].position : Vec2{}; }
void Spline::SetPosition(int i, Vec2 p) {
    if (Valid(i)) points[static_cast<size_t>(i)].position = p;
}
Vec2 Spline::GetLeftTangent(int i) const { return Valid(i) ? points[static_cast<size_t>(i)].leftTangent : Vec2{}; }
void Spline::SetLeftTangent(int i, Vec2 t) {
    if (Valid(i)) points[static_cast<size_t>(i)].leftTangent = t;
}
Vec2 Spline::GetRightTangent(int i) const { return Valid(i) ? points[static_cast<size_t>(i)].rightTangent : Vec2{}; }
void Spline::SetRightTangent(int i, Vec2 t) {
    if (Valid(i)) points[static_cast<size_t>(i)].rightTangent = t;
}
TangentMode Spline::GetTangentMode(int i) const {
    return Valid(i) ? points[static_cast<size_t>(i)].mode : TangentMode::Linear;
}
void Spline::SetTangentMode(int i, TangentMode m) {
    if (Valid(i)) points[static_cast<size_t>(i)].mode = m;
}
// A bad index reads as 0 here, not as the default height of 1 that a new point has.
float Spline::GetHeight(int i) const { return Valid(i) ? points[static_cast<size_t>(i)].height : 0.0f; }
void Spline::SetHeight(int i, float h) {
    if (Valid(i)) points[static_cast<size_t>(i)].height = h;
}
void Spline::SetCorner(int i, bool c) {
    if (Valid(i)) points[static_cast<size_t>(i)].corner = c;
}

void Spline::InsertPointAt(int i, Vec2 p) {
    // An index equal to the count passes, because begin() + count is end(). The new point is
    // linear, with height 1.
    if (i < 0 || i > GetPointCount()) return;
    SplinePoint point;
    point.position = p;
    points.insert(points.begin() + i, point);
}

void Spline::RemovePointAt(int i) {
    if (Valid(i)) points.erase(points.begin() + i);
}

void Spline::ContinuousTangents(Vec2 point, Vec2 prev, Vec2 next, float scale, Vec2& right, Vec2& left) {
    Vec2 dir = (next - prev).Normalized();
    // When both neighbours share a place, as in a closed spline of two points, their difference
    // gives no direction, so the way to the next point is used, then the way from the previous
    // one.
    if (dir.SqrLength() == 0) dir = (next - point).Normalized();
    if (dir.SqrLength() == 0) dir = (point - prev).Normalized();
    right = dir * scale;
    left = -right;
}

std::vector<Vec2> Spline::Tessellate(int detail, std::vector<float>* heights) const {
    std::vector<Vec2> out;
    if (heights) heights->clear();
    size_t n = points.size();
    // Must come before the segment count, where n - 1 would wrap around for an open spline.
    if (n == 0) return out;
    detail = std::max(detail, 1);
    size_t segments = isOpenEnded ? n - 1 : n;
    for (size_t i = 0; i < segments; ++i) {
        const SplinePoint& a = points[i];
        const SplinePoint& b = points[(i + 1) % n];
        Vec2 c1 = a.position + (a.mode == TangentMode::Linear ? Vec2{} : a.rightTangent);
        Vec2 c2 = b.position + (b.mode == TangentMode::Linear ? Vec2{} : b.leftTangent);
        // Judged by the control points, not the mode, so a smooth point with zero tangents also
        // counts as straight.
        bool straight = c1 == a.position && c2 == b.position;
        int steps = straight ? 1 : detail;
        for (int s = 0; s < steps; ++s) {
            // t stops short of 1: with 4 steps it is 0, 0.25, 0.5, 0.75. The end point is the next
            // segment's start, so joints are not doubled.
            float t = static_cast<float>(s) / static_cast<float>(steps), u = 1 - t;
            Vec2 p = a.position * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b.position * (t * t * t);
            out.push_back(p);
            if (heights) heights->push_back(Lerp(a.height, b.height, t));
        }
    }
    // No later segment supplies the last point of an open spline. A closed outline does not repeat
    // its first point.
    if (isOpenEnded) {
        out.push_back(points.back().position);
        if (heights) heights->push_back(points.back().height);
    }
    return out;
}

}  // namespace Engine
