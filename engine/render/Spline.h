#pragma once
/// A 2D spline of points with left and right tangents, as sprite shapes use: between two points
/// the curve is a cubic Bezier through point + right tangent and next point + left tangent; a
/// linear point ignores its tangents. `height` scales the edge width at a point.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace Engine {

enum class TangentMode { Linear = 0, Continuous = 1, Broken = 2 };

struct SplinePoint {
    Vec2 position;
    Vec2 leftTangent;
    Vec2 rightTangent;
    TangentMode mode = TangentMode::Linear;
    float height = 1;
    bool corner = true;

    bool operator==(const SplinePoint&) const = default;
    void Fields(FieldVisitor& f);
};

class Spline {
public:
    std::vector<SplinePoint> points;
    /// Open splines have no segment from the last point back to the first.
    bool isOpenEnded = false;

    int GetPointCount() const { return static_cast<int>(points.size()); }
    Vec2 GetPosition(int index) const;
    void SetPosition(int index, Vec2 position);
    Vec2 GetLeftTangent(int index) const;
    void SetLeftTangent(int index, Vec2 tangent);
    Vec2 GetRightTangent(int index) const;
    void SetRightTangent(int index, Vec2 tangent);
    TangentMode GetTangentMode(int index) const;
    void SetTangentMode(int index, TangentMode mode);
    float GetHeight(int index) const;
    void SetHeight(int index, float height);
    void SetCorner(int index, bool corner);
    /// Inserts before `index` (== count appends); ignored when out of range.
    void InsertPointAt(int index, Vec2 position);
    void RemovePointAt(int index);
    void Clear() { points.clear(); }

    /// Points along the curve (local units), `detail` steps per curved segment. Straight segments
    /// add only their start point. `heights`, when given, gets the interpolated height of each.
    std::vector<Vec2> Tessellate(int detail, std::vector<float>* heights = nullptr) const;

    /// Tangents of a smooth point between `prev` and `next`: along (next - prev), `scale` long.
    static void ContinuousTangents(Vec2 point, Vec2 prev, Vec2 next, float scale, Vec2& rightTangent,
                                   Vec2& leftTangent);

    bool operator==(const Spline&) const = default;
    void Fields(FieldVisitor& f);

private:
    bool Valid(int index) const { return index >= 0 && index < GetPointCount(); }
};

}  // namespace Engine
