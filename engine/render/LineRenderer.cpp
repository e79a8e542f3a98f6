/*
 * Draws polylines whose width and colour change along their length. LineRenderer turns its
 * positions into flat world points and hands them to DrawWorldPolyline, which works out width,
 * colour and pixel position per point. Geometry2D::AppendStroke then builds the mesh, and the
 * context draws it without a texture.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/KeptList.h"
#include "engine/core/Transform.h"
#include "engine/render/Geometry2D.h"
#include "engine/render/RenderContext.h"

namespace Engine {
namespace {
const Registrar<LineRenderer> registrar("LineRenderer");

Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void DrawWorldPolyline(RenderContext& ctx, const std::vector<Vec2>& world, float startWidth, float endWidth,
                       Color startColor, Color endColor, bool closed) {
    if (world.size() < 2) return;
    KeptList<float> keptAlong, keptWidths;
    KeptList<Vec2> keptPixels;
    KeptList<Rgba8> keptColors;
    KeptList<Vertex> keptVertices;
    KeptList<int> keptIndices;
    std::vector<float>& along = keptAlong.list;
    along.resize(world.size(), 0);
    // Running length from the first point to each point; the last entry is the whole length.
    for (size_t i = 1; i < world.size(); ++i) along[i] = along[i - 1] + Vec2::Distance(world[i - 1], world[i]);
    float total = along.back();
    float unit = ctx.PixelsPerUnit().y;
    std::vector<Vec2>& px = keptPixels.list;
    std::vector<float>& widths = keptWidths.list;
    std::vector<Rgba8>& colors = keptColors.list;
    for (size_t i = 0; i < world.size(); ++i) {
        // Share of the length, not of the point count: points at 0, 1 and 4 get t = 0, 0.25 and 1.
        // If the points all coincide the length is 0, and the index is used instead.
        float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(world.size() - 1);
        px.push_back(ctx.WorldToPixel(world[i]));
        // Thin lines are kept at least one pixel wide so they do not vanish when zoomed out.
        widths.push_back(std::max(1.0f, Lerp(startWidth, endWidth, t) * unit));
        colors.push_back(ToRgba8(LerpColor(startColor, endColor, t)));
    }
    std::vector<Vertex>& verts = keptVertices.list;
    std::vector<int>& indices = keptIndices.list;
    // The closing segment is not part of the measured length: it runs from the end width and
    // colour back to the start ones.
    Geometry2D::AppendStroke(px, widths, colors, closed, verts, indices);
    ctx.DrawTriangles(nullptr, verts, indices);
}

// A negative count would turn into a huge size in the cast, so it is taken as 0.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

// An index out of range gives a zero vector; SetPosition ignores one.
Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3{};
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
    std::vector<Vec2> out;
    WorldPoints(out);
    return out;
}

void LineRenderer::WorldPoints(std::vector<Vec2>& out) const {
    out.clear();
    out.reserve(positions.size());
    const Transform& t = transform();
    // Depth is dropped in both cases, as lines are drawn flat.
    for (const Vec3& p : positions) out.push_back(useWorldSpace ? p.xy() : t.TransformPoint(p.xy()));
}

// Encloses the points themselves; the line's width is not added.
Bounds LineRenderer::bounds() const {
    KeptList<Vec2> points;
    WorldPoints(points.list);
    return Bounds::Enclosing(points.list);
}

void LineRenderer::Draw(RenderContext& ctx) {
    KeptList<Vec2> points;
    WorldPoints(points.list);
    // The renderer's own colour tints both ends, so changing it fades or colours the whole line.
    DrawWorldPolyline(ctx, points.list, startWidth, endWidth, Multiply(startColor, color), Multiply(endColor, color),
                      loop);
}

void LineRenderer::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    f("positions", positions);
    f("useWorldSpace", useWorldSpace);
    f("loop", loop);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
}

}  // namespace Engine
