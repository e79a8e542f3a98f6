/*
 * Draws part of a ring as a polyline. WorldPoints samples the arc and puts each point through the
 * transform, and Draw strokes the result with lineColor multiplied by the renderer's own color.
 */
#include "gameplay/ArcShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/KeptList.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderContext.h"

namespace Vintrel {

namespace {
const Engine::Registrar<ArcShape> registrar("ArcShape");
constexpr float DegreesPerSegment = 6;
}  // namespace

std::vector<Engine::Vec2> ArcShape::WorldPoints() const {
    std::vector<Engine::Vec2> out;
    WorldPoints(out);
    return out;
}

void ArcShape::WorldPoints(std::vector<Engine::Vec2>& out) const {
    out.clear();
    float sweep = std::clamp(endAngle, 0.0f, 360.0f);
    if (sweep <= 0) return;
    // Segments span at most 6 degrees: a sweep of 360 gives 60 segments and 61 points, a sweep of
    // 10 gives two segments of 5.
    int segments = std::max(1, static_cast<int>(std::ceil(sweep / DegreesPerSegment)));
    const Engine::Transform& t = transform();
    for (int i = 0; i <= segments; ++i) {
        // Starting at 90 degrees (the top) and counting down runs clockwise: a sweep of 180 ends
        // at -90, the bottom.
        float a = (90.0f - sweep * static_cast<float>(i) / static_cast<float>(segments)) * Engine::Deg2Rad;
        out.push_back(t.TransformPoint({radius * std::cos(a), radius * std::sin(a)}));
    }
}

Engine::Bounds ArcShape::bounds() const {
    Engine::Vec2 c = transform().position().xy();
    float r = radius + width;
    return {c, {2 * r, 2 * r}};
}

void ArcShape::Draw(Engine::RenderContext& ctx) {
    Engine::Color c = Engine::Multiply(lineColor, color);
    Engine::KeptList<Engine::Vec2> points;
    WorldPoints(points.list);
    Engine::DrawWorldPolyline(ctx, points.list, width, width, c, c, false);
}

void ArcShape::Fields(Engine::FieldVisitor& f) {
    Engine::Renderer2D::Fields(f);
    f("radius", radius);
    f("width", width);
    f("endAngle", endAngle);
    f("lineColor", lineColor);
}

}  // namespace Vintrel
