/*
 * Puts one picture on the screen, either as a single copy or as rows of tiles. Prepare and Draw
 * share one routine, so what is readied matches what is later copied. That routine turns the world
 * size, scale, flips and pivot into output pixels. The bounds are worked out separately from the
 * picture's recorded size, without needing a render context.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {
const Registrar<SpriteRenderer> registrar("SpriteRenderer");
}

Vec2 SpriteRenderer::LocalSize() const {
    // Both sides must be positive: a size of (2, 0) falls back to the picture's own size.
    if (size.x > 0 && size.y > 0) return size;
    auto px = ImageInfo::PixelSize(sprite);
    if (!px || pixelsPerUnit <= 0) return {};
    return {static_cast<float>(px->width) / pixelsPerUnit, static_cast<float>(px->height) / pixelsPerUnit};
}

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    Vec2 s = LocalSize();
    Vec3 scale = t.lossyScale();
    // The sign of the scale is kept, so a negative scale mirrors the corners about the pivot.
    float w = s.x * scale.x, h = s.y * scale.y;
    // The four corners, turned with the transform.
    Vec2 origin = t.position().xy();
    std::vector<Vec2> corners;
    for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}})
        corners.push_back(origin + Rotate({(c.x - pivot.x) * w, (c.y - pivot.y) * h}, t.rotation()));
    return Bounds::Enclosing(corners);
}

void SpriteRenderer::Prepare(RenderContext& ctx) { Emit(ctx, true); }

void SpriteRenderer::Draw(RenderContext& ctx) { Emit(ctx, false); }

void SpriteRenderer::Emit(RenderContext& ctx, bool prepare) {
    const Texture* tex = ctx.Textures().Get(sprite);
    if (!tex) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec2 local = size.x > 0 && size.y > 0 ? size
                                          : Vec2{static_cast<float>(tex->width) / pixelsPerUnit,
                                                 static_cast<float>(tex->height) / pixelsPerUnit};
    Vec2 ppu = ctx.PixelsPerUnit();
    float wPx = std::fabs(local.x * scale.x) * ppu.x, hPx = std::fabs(local.y * scale.y) * ppu.y;
    // Nothing visible is left below a hundredth of a pixel, and a zero scale ends here too.
    if (wPx < 0.01f || hPx < 0.01f) return;
    // The pixel size above has lost its sign, so a negative scale is carried as a flip; together
    // with a set flip the two cancel out.
    bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
    // A flip mirrors about the pivot, so the mirrored pivot sits at the transform position.
    Vec2 pv{fx ? 1 - pivot.x : pivot.x, fy ? 1 - pivot.y : pivot.y};
    Vec2 at = ctx.WorldToPixel(t.position().xy());
    // Output y runs down while world y runs up, so the angle changes sign.
    float angle = -t.rotation();
    Rgba8 tint = ToRgba8(color);
    float glow = Clamp01(highlight);
    const Texture* white = glow > 0 ? ctx.Textures().Silhouette(sprite) : nullptr;
    // The highlight is a white silhouette laid over the tinted picture. It fades with the tint:
    // highlight 0.5 on alpha 200 gives 100.
    Rgba8 glowTint{255, 255, 255, static_cast<uint8_t>(std::lround(glow * static_cast<float>(tint.a)))};

    if (drawMode == SpriteDrawMode::Simple) {
        // Measured from the top left corner, hence 1 - y: a bottom-left pivot on a 100 by 50
        // picture becomes (0, 50).
        Vec2 pivotPx{pv.x * wPx, (1 - pv.y) * hPx};
        PixelRect dst{at.x - pivotPx.x, at.y - pivotPx.y, wPx, hPx};
        if (prepare) return ctx.PrepareTexture(tex->sdl, nullptr, dst, angle, fx, fy);
        ctx.DrawTexture(tex->sdl, nullptr, dst, angle, pivotPx, fx, fy, tint);
        if (white) ctx.DrawTexture(white->sdl, nullptr, dst, angle, pivotPx, fx, fy, glowTint);
        return;
    }

    // Tiled: whole tiles from the bottom-left corner, the last row and column cut short.
    float tileW = static_cast<float>(tex->width) / pixelsPerUnit * std::fabs(scale.x) * ppu.x;
    float tileH = static_cast<float>(tex->height) / pixelsPerUnit * std::fabs(scale.y) * ppu.y;
    // Tiny tiles would make the loops below very long, and a zero size would never end them.
    if (tileW < 0.5f || tileH < 0.5f) return;
    float rad = angle * Deg2Rad, c = std::cos(rad), s = std::sin(rad);
    Vec2 corner{-pv.x * wPx, pv.y * hPx};  // bottom-left, relative to the pivot, screen axes (y down)
    // The 0.01 slack keeps rounding from adding a sliver. With a height of 250 and tiles of 100,
    // the rows start at 0, 100 and 200, the last 50 high.
    for (float y0 = 0; y0 < hPx - 0.01f; y0 += tileH) {
        float th = std::min(tileH, hPx - y0);
        for (float x0 = 0; x0 < wPx - 0.01f; x0 += tileW) {
            float tw = std::min(tileW, wPx - x0);
            // A short row takes the lower part of the picture: 50 of 100 pixels from a picture 64
            // high reads rows 32 to 63.
            PixelRect src{0, static_cast<float>(tex->height) * (1 - th / tileH),
                          static_cast<float>(tex->width) * tw / tileW, static_cast<float>(tex->height) * th / tileH};
            Vec2 centre{corner.x + x0 + tw * 0.5f, corner.y - y0 - th * 0.5f};
            // DrawTexture turns each tile about its own centre, so the centre itself has to be
            // turned about the sprite's pivot here.
            Vec2 turned{centre.x * c - centre.y * s, centre.x * s + centre.y * c};
            PixelRect dst{at.x + turned.x - tw * 0.5f, at.y + turned.y - th * 0.5f, tw, th};
            if (prepare) {
                ctx.PrepareTexture(tex->sdl, &src, dst, angle, fx, fy);
                continue;
            }
            ctx.DrawTexture(tex->sdl, &src, dst, angle, {tw * 0.5f, th * 0.5f}, fx, fy, tint);
            if (white) ctx.DrawTexture(white->sdl, &src, dst, angle, {tw * 0.5f, th * 0.5f}, fx, fy, glowTint);
        }
    }
}

void SpriteRenderer::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    f("sprite", sprite);
    f("flipX", flipX);
    f("flipY", flipY);
    f("drawMode", drawMode);
    f("pixelsPerUnit", pixelsPerUnit);
    f("size", size);
    f("pivot", pivot);
    f("highlight", highlight);
}

}  // namespace Engine
