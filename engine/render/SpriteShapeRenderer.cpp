#include "engine/render/SpriteShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Geometry2D.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {
const Registrar<SpriteShapeRenderer> registrar("SpriteShapeRenderer");

/// Local-to-world of a transform, computed once per draw.
struct Placement {
    Vec2 origin;
    Vec2 scale;
    float c, s;
    explicit Placement(const Transform& t) {
        origin = t.position().xy();
        Vec3 ls = t.lossyScale();
        scale = {ls.x, ls.y};
        float r = t.rotation() * Deg2Rad;
        c = std::cos(r);
        s = std::sin(r);
    }
    Vec2 operator()(Vec2 p) const {
        Vec2 q{p.x * scale.x, p.y * scale.y};
        return origin + Vec2{q.x * c - q.y * s, q.x * s + q.y * c};
    }
};
}  // namespace

void SpriteShapeRenderer::Refresh() {
    Vec2 tile;
    if (!fillTexture.empty() && fillPixelsPerUnit > 0)
        if (auto px = ImageInfo::PixelSize(fillTexture))
            tile = {static_cast<float>(px->width) / fillPixelsPerUnit,
                    static_cast<float>(px->height) / fillPixelsPerUnit};
    if (cachedDetail == splineDetail && cachedAuto == autoTangents && cachedSpline == spline &&
        cachedTexture == fillTexture && cachedPpu == fillPixelsPerUnit && cachedTile == tile)
        return;
    cachedSpline = spline;
    cachedDetail = splineDetail;
    cachedAuto = autoTangents;
    cachedTexture = fillTexture;
    cachedPpu = fillPixelsPerUnit;
    cachedTile = tile;

    Spline shaped = spline;
    if (autoTangents) {
        int n = shaped.GetPointCount();
        for (int i = 0; i < n; ++i) {
            if (shaped.GetTangentMode(i) != TangentMode::Continuous) continue;
            bool open = shaped.isOpenEnded;
            Vec2 p = shaped.GetPosition(i);
            Vec2 prev = (i > 0 || !open) ? shaped.GetPosition((i + n - 1) % n) : p;
            Vec2 next = (i + 1 < n || !open) ? shaped.GetPosition((i + 1) % n) : p;
            float scale = 0.33f * std::min(prev == p ? 1e9f : Vec2::Distance(prev, p),
                                           next == p ? 1e9f : Vec2::Distance(next, p));
            if (scale > 1e8f) scale = 0;
            Vec2 right, left;
            Spline::ContinuousTangents(p, prev, next, scale, right, left);
            shaped.SetRightTangent(i, right);
            shaped.SetLeftTangent(i, left);
        }
    }
    outline = shaped.Tessellate(splineDetail, &heights);
    triangles = spline.isOpenEnded ? std::vector<int>{} : Geometry2D::Triangulate(outline);
    tiledPoints.clear();
    tiledUv.clear();
    if (tile.x > 0 && tile.y > 0) Geometry2D::CutAlongTiles(outline, triangles, tile, tiledPoints, tiledUv);
}

const std::vector<Vec2>& SpriteShapeRenderer::Outline() {
    Refresh();
    return outline;
}

const std::vector<int>& SpriteShapeRenderer::FillTriangles() {
    Refresh();
    return triangles;
}

Bounds SpriteShapeRenderer::bounds() const {
    Placement place(transform());
    std::vector<Vec2> world;
    // The cached outline may lag a change made this frame; the spline points are added too.
    for (Vec2 p : outline) world.push_back(place(p));
    for (const SplinePoint& p : spline.points) world.push_back(place(p.position));
    return Bounds::Enclosing(world);
}

void SpriteShapeRenderer::Draw(RenderContext& ctx) {
    Refresh();
    if (outline.size() < 2) return;
    Placement place(transform());
    auto toPixel = [&](Vec2 local) { return ctx.WorldToPixel(place(local)); };

    if (!spline.isOpenEnded && !triangles.empty()) {
        Rgba8 fill = ToRgba8(Multiply(fillColor, color));
        const Texture* tex = fillTexture.empty() ? nullptr : ctx.Textures().Get(fillTexture);
        std::vector<Vertex> verts;
        if (tex && !tiledPoints.empty()) {
            verts.reserve(tiledPoints.size());
            for (size_t i = 0; i < tiledPoints.size(); ++i) {
                Vec2 px = toPixel(tiledPoints[i]);
                verts.push_back({px.x, px.y, fill, tiledUv[i].x, tiledUv[i].y});
            }
            ctx.DrawTriangles(tex->sdl, verts, {});
        } else if (fill.a > 0) {
            verts.reserve(outline.size());
            for (Vec2 p : outline) {
                Vec2 px = toPixel(p);
                verts.push_back({px.x, px.y, fill, 0, 0});
            }
            ctx.DrawTriangles(nullptr, verts, triangles);
        }
    }

    Rgba8 edge = ToRgba8(Multiply(edgeColor, color));
    if (edgeWidth > 0 && edge.a > 0) {
        float unit = 0.5f * (std::fabs(place.scale.x) + std::fabs(place.scale.y)) * ctx.PixelsPerUnit().y;
        std::vector<Vec2> px;
        std::vector<float> widths;
        px.reserve(outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            px.push_back(toPixel(outline[i]));
            widths.push_back(std::max(1.0f, edgeWidth * heights[i] * unit));
        }
        std::vector<Vertex> verts;
        std::vector<int> indices;
        Geometry2D::AppendStroke(px, widths, {edge}, !spline.isOpenEnded, verts, indices);
        ctx.DrawTriangles(nullptr, verts, indices);
    }
}

void SpriteShapeRenderer::Fields(FieldVisitor& f) {
    Renderer2D::Fields(f);
    f("spline", spline);
    f("fillColor", fillColor);
    f("fillTexture", fillTexture);
    f("fillPixelsPerUnit", fillPixelsPerUnit);
    f("edgeColor", edgeColor);
    f("edgeWidth", edgeWidth);
    f("splineDetail", splineDetail);
    f("autoTangents", autoTangents);
}

}  // namespace Engine
