#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/KeptList.h"
#include "engine/core/Transform.h"
#include "engine/render/Geometry2D.h"
#include "engine/render/RenderContext.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {
const Registrar<TrailRenderer> registrar("TrailRenderer");
}

void TrailRenderer::Clear() { points.clear(); }

Vec2 TrailRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points[static_cast<size_t>(i)].position : Vec2{};
}

void TrailRenderer::OnEnable() {
    points.clear();
    ReserveRoom();
}

void TrailRenderer::ReserveRoom() {
    // A point a frame lives `time` seconds: room for that many at a fast frame rate, made while
    // the level loads so a swing in play never grows the list.
    if (time <= 0) return;
    double most = std::min(static_cast<double>(time) * ReservedFramesPerSecond + 2.0, static_cast<double>(MaxReservedPoints));
    points.reserve(static_cast<size_t>(most));
}

void TrailRenderer::DropExpired(double now) {
    if (time < 0) {
        points.clear();
        return;
    }
    auto firstAlive = std::find_if(points.begin(), points.end(), [&](const Point& p) { return now - p.born <= time; });
    points.erase(points.begin(), firstAlive);
}

void TrailRenderer::LateUpdate() {
    double now = Time().Time();
    DropExpired(now);
    if (time < 0 || !emitting) return;
    Vec2 head = transform().position().xy();
    if (points.empty() || Vec2::Distance(points.back().position, head) >= minVertexDistance)
        points.push_back({head, now});
}

Bounds TrailRenderer::bounds() const {
    // Bounds::Enclosing of the points and the head, without a list of them.
    Vec2 head = transform().position().xy();
    Vec2 lo = points.empty() ? head : points.front().position, hi = lo;
    auto take = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const Point& p : points) take(p.position);
    take(head);
    return {(lo + hi) * 0.5f, hi - lo};
}

void TrailRenderer::Draw(RenderContext& ctx) {
    if (time <= 0) return;  // a negative time empties the trail in LateUpdate
    double now = Time().Time();
    KeptList<Vec2> keptPixels;
    KeptList<float> keptWidths;
    KeptList<Rgba8> keptColors;
    KeptList<Vertex> keptVertices;
    KeptList<int> keptIndices;
    std::vector<Vec2>& px = keptPixels.list;
    std::vector<float>& widths = keptWidths.list;
    std::vector<Rgba8>& colors = keptColors.list;
    float unit = ctx.PixelsPerUnit().y;
    auto add = [&](Vec2 world, double age) {
        float t = Clamp01(static_cast<float>(age / time));
        px.push_back(ctx.WorldToPixel(world));
        widths.push_back(std::max(1.0f, Lerp(startWidth, endWidth, t) * unit));
        Color c{Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
                Lerp(startColor.a, endColor.a, t)};
        colors.push_back(ToRgba8(Multiply(c, color)));
    };
    for (const Point& p : points) add(p.position, now - p.born);
    if (emitting) add(transform().position().xy(), 0);
    if (px.size() < 2) return;
    std::vector<Vertex>& verts = keptVertices.list;
    std::vector<int>& indices = keptIndices.list;
    Geometry2D::AppendStroke(px, widths, colors, false, verts, indices);
    ctx.DrawTriangles(nullptr, verts, indices);
}

void TrailRenderer::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    f("time", time);
    f("minVertexDistance", minVertexDistance);
    f("emitting", emitting);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    // Inactive trails are read at the load too: their room is made then, not at their first show.
    if (f.Reading()) ReserveRoom();
}

}  // namespace Engine
