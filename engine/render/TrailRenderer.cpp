#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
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

void TrailRenderer::OnEnable() { points.clear(); }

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
    std::vector<Vec2> all;
    for (const Point& p : points) all.push_back(p.position);
    all.push_back(transform().position().xy());
    return Bounds::Enclosing(all);
}

void TrailRenderer::Draw(RenderContext& ctx) {
    if (time <= 0) return;  // a negative time empties the trail in LateUpdate
    double now = Time().Time();
    std::vector<Vec2> px;
    std::vector<float> widths;
    std::vector<Rgba8> colors;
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
    std::vector<Vertex> verts;
    std::vector<int> indices;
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
}

}  // namespace Engine
