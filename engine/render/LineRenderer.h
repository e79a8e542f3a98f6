#pragma once
/// A polyline with a width and a colour that run from its start to its end.
#include <vector>

#include "engine/render/Renderer2D.h"

namespace Engine {

class LineRenderer final : public Renderer2D {
public:
    std::vector<Vec3> positions;
    /// World positions when true; else local to the transform.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with zero points or cuts the list.
    void SetPositionCount(int count);
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 position);
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    /// The points in world units.
    std::vector<Vec2> WorldPoints() const;
    void WorldPoints(std::vector<Vec2>& out) const;  ///< into `out`, emptied first

    Bounds bounds() const override;
    void Draw(RenderContext& ctx) override;
    void Fields(FieldVisitor& f) override;
};

/// Draws a polyline whose width and colour are interpolated along its length (the shared part of
/// lines and trails). Widths are world units.
void DrawWorldPolyline(RenderContext& ctx, const std::vector<Vec2>& world, float startWidth, float endWidth,
                       Color startColor, Color endColor, bool closed);

}  // namespace Engine
