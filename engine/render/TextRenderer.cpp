/*
 * Places a string in the world by converting its world-unit sizes to pixels and handing the work
 * to TextCache. StyleAt does the conversion for both bounds, at a fixed resolution, and Draw, at
 * the camera's.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

namespace Engine {
namespace {
const Registrar<TextRenderer> registrar("TextRenderer");

float AnchorX(TextAlign a) { return a == TextAlign::Left ? 0.0f : (a == TextAlign::Right ? 1.0f : 0.5f); }
// Sizes used to measure bounds without a camera.
constexpr float measurePixelsPerUnit = 100;
}  // namespace

TextStyle TextRenderer::StyleAt(float pixelsPerUnit) const {
    TextStyle s;
    s.face = font;
    // A fontSize of 0.5 at 100 pixels per unit gives 50.
    s.pixelSize = std::max(4, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
    s.color = color;
    // A narrow wrap width must not round to 0, which would turn wrapping off.
    s.wrapWidth = wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth * pixelsPerUnit))) : 0;
    s.align = alignment;
    return s;
}

Bounds TextRenderer::bounds() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec2 px = TextCache::Measure(text, StyleAt(measurePixelsPerUnit * std::fabs(scale.y)));
    // The object's scale is already in the measured pixels, so dividing by the bare 100 keeps it
    // in the world size.
    Vec2 size = px / measurePixelsPerUnit;
    // Left-aligned text extends right of the transform, so its centre lies half a width to the
    // right; right-aligned text mirrors this.
    Vec2 centre = t.position().xy() + Vec2{(0.5f - AnchorX(alignment)) * size.x, 0};
    return {centre, size};
}

void TextRenderer::Draw(RenderContext& ctx) {
    if (text.empty()) return;
    const Transform& t = transform();
    float scale = std::fabs(t.lossyScale().y);
    float unit = ctx.PixelsPerUnit().y * scale;
    // StyleAt would raise text under one pixel to 4, so it is skipped first.
    if (fontSize * unit < 1) return;
    TextStyle style = StyleAt(unit);
    // DrawText turns clockwise, hence the negated rotation.
    DrawText(ctx, text, style, ctx.WorldToPixel(t.position().xy()), {AnchorX(alignment), 0.5f}, -t.rotation());
}

void TextRenderer::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    f("text", text);
    f("fontSize", fontSize);
    f("font", font);
    f("alignment", alignment);
    f("wrapWidth", wrapWidth);
}

}  // namespace Engine
