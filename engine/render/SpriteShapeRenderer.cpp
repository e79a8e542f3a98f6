/*
 * Draws a filled and stroked spline shape, either as triangles or by copying textures made from
 * them earlier. Refresh turns the spline into an outline and fill triangles, PlacePixels maps
 * those to output pixels, BuildVertices adds colours, and DrawVertices issues them, in that order.
 * A Look gathers what the pixels depend on apart from position, and a kept copy lives only while
 * its Look still matches. While a copy exists, the placed pixels stay as they were when it was
 * cut, because pieces made later are built from them.
 */
#include "engine/render/SpriteShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Geometry2D.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {
const Registrar<SpriteShapeRenderer> registrar("SpriteShapeRenderer");
// Shared by all shapes; each one drops its copy at its next Draw after this goes off.
bool cachingOn = true;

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
    // Scales, then turns, then moves: with scale (2, 1) and a turn of 90 degrees, (1, 0) becomes
    // (2, 0), then (0, 2), plus the origin.
    Vec2 operator()(Vec2 p) const {
        Vec2 q{p.x * scale.x, p.y * scale.y};
        return origin + Vec2{q.x * c - q.y * s, q.x * s + q.y * c};
    }
};
}  // namespace

void SpriteShapeRenderer::Refresh() {
    // Stays zero while the picture's size is unknown. It is part of the comparison below, so the
    // fill is cut again once the size can be read.
    Vec2 tile;
    if (!fillTexture.empty() && fillPixelsPerUnit > 0)
        if (auto px = ImageInfo::PixelSize(fillTexture))
            tile = {static_cast<float>(px->width) / fillPixelsPerUnit,
                    static_cast<float>(px->height) / fillPixelsPerUnit};
    // The spline is a public field that can change without notice, so it is compared by value,
    // point by point.
    if (cachedDetail == splineDetail && cachedAuto == autoTangents && cachedSpline == spline &&
        cachedTexture == fillTexture && cachedPpu == fillPixelsPerUnit && cachedTile == tile)
        return;
    cachedSpline = spline;
    cachedDetail = splineDetail;
    cachedAuto = autoTangents;
    cachedTexture = fillTexture;
    cachedPpu = fillPixelsPerUnit;
    cachedTile = tile;
    // Changes the Look, which is how Draw learns that a kept copy is out of date.
    ++geometryVersion;

    // Smoothing works on a copy, so the tangents stored in the component are left alone.
    Spline shaped = spline;
    if (autoTangents) {
        int n = shaped.GetPointCount();
        for (int i = 0; i < n; ++i) {
            if (shaped.GetTangentMode(i) != TangentMode::Continuous) continue;
            bool open = shaped.isOpenEnded;
            Vec2 p = shaped.GetPosition(i);
            // At the end of an open spline the point stands in for its missing neighbour, which
            // leaves the direction to the other neighbour.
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

// The reference is to a member that a later Refresh may rewrite, so do not hold it across changes
// to the spline.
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

SpriteShapeRenderer::~SpriteShapeRenderer() { DropCache(); }

void SpriteShapeRenderer::SetCaching(bool on) { cachingOn = on; }

// Must run after Refresh and before BuildVertices, and not while a copy still has pieces to make,
// since those rely on the pixels placed when it was cut.
void SpriteShapeRenderer::PlacePixels(RenderContext& ctx) {
    Placement place(transform());
    outlinePx.clear();
    tiledPx.clear();
    for (Vec2 p : outline) outlinePx.push_back(ctx.WorldToPixel(place(p)));
    for (Vec2 p : tiledPoints) tiledPx.push_back(ctx.WorldToPixel(place(p)));
    edgeWidths.clear();
    if (edgeWidth > 0) {
        float unit = 0.5f * (std::fabs(place.scale.x) + std::fabs(place.scale.y)) * ctx.PixelsPerUnit().y;
        // Uses the mean of both scales, and at least one pixel. Scale (2, 1), width 0.05 and 100
        // pixels per unit give 7.5 at height 1. heights runs parallel to outline.
        for (size_t i = 0; i < outline.size(); ++i) edgeWidths.push_back(std::max(1.0f, edgeWidth * heights[i] * unit));
    }
}

void SpriteShapeRenderer::BuildVertices(RenderContext& ctx, Vec2 shift) {
    fillVerts.clear();
    edgeVerts.clear();
    edgeIndices.clear();
    // Also tells DrawVertices which kind of fill was built: set for the tiled picture, null for
    // the flat colour.
    fillSdl = nullptr;
    if (!spline.isOpenEnded && !triangles.empty()) {
        Rgba8 fill = ToRgba8(Multiply(fillColor, color));
        const Texture* tex = fillTexture.empty() ? nullptr : ctx.Textures().Get(fillTexture);
        // The tiled points carry their own order, one texture coordinate each. Without a usable
        // picture the outline points are taken instead, to be indexed by triangles.
        if (tex && !tiledPoints.empty()) {
            fillSdl = tex->sdl;
            fillVerts.reserve(tiledPx.size());
            for (size_t i = 0; i < tiledPx.size(); ++i) {
                Vec2 px = tiledPx[i] - shift;
                fillVerts.push_back({px.x, px.y, fill, tiledUv[i].x, tiledUv[i].y});
            }
        } else if (fill.a > 0) {
            fillVerts.reserve(outlinePx.size());
            for (Vec2 p : outlinePx) {
                Vec2 px = p - shift;
                fillVerts.push_back({px.x, px.y, fill, 0, 0});
            }
        }
    }
    Rgba8 edge = ToRgba8(Multiply(edgeColor, color));
    if (edgeWidth > 0 && edge.a > 0) {
        edgePx.clear();
        for (Vec2 p : outlinePx) edgePx.push_back(p - shift);
        Geometry2D::AppendStroke(edgePx, edgeWidths, {edge}, !spline.isOpenEnded, edgeVerts, edgeIndices);
    }
}

void SpriteShapeRenderer::DrawVertices(RenderContext& ctx) const {
    static const std::vector<int> none;
    // The fill goes first so the edge lies over it. Only the flat fill shares the indices in
    // triangles; the tiled one is passed without any.
    if (!fillVerts.empty()) ctx.DrawTriangles(fillSdl, fillVerts, fillSdl ? none : triangles, true);
    if (!edgeVerts.empty()) ctx.DrawTriangles(nullptr, edgeVerts, edgeIndices);
}

void SpriteShapeRenderer::DropCache() {
    // Textures go back to the cache that made them, found by its epoch. If none answers to that
    // epoch, the pointers are only forgotten.
    if (TextureCache* owner = TextureCache::WithEpoch(cache.epoch))
        for (const Chunk& c : cache.chunks)
            if (c.texture) owner->ReleaseTarget(c.texture);
    cache.chunks.clear();
    cache.epoch = 0;
}

size_t SpriteShapeRenderer::MadeChunks() const {
    size_t n = 0;
    for (const Chunk& c : cache.chunks) n += c.texture != nullptr;
    return n;
}

// The pieces are cut when the copy is made and drawn when they come near the view: a tall rock
// face keeps a few screens of pixels instead of all of them.
bool SpriteShapeRenderer::BuildCache(RenderContext& ctx, const Look& look, Vec2 origin) {
    DropCache();
    // Without this, a shape that cannot be kept would be measured again at every draw.
    if (refusedLook == look) return false;
    refusedLook = look;  // cleared below once the pieces are cut
    PlacePixels(ctx);
    // A zero shift gives the whole shape in output pixels, which the box below measures.
    BuildVertices(ctx, {});
    if (fillVerts.empty() && edgeVerts.empty()) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto* list : {&fillVerts, &edgeVerts})
        for (const Vertex& v : *list) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
    // Whole pixels, so the copy lands on the same pixel grid the triangles were drawn on.
    int x0 = static_cast<int>(std::floor(minX)) - 1, y0 = static_cast<int>(std::floor(minY)) - 1;
    // Leaves a spare pixel on each side: x from 10.4 to 20.2 gives x0 = 9 and w = 21 + 2 - 9 = 14.
    int w = static_cast<int>(std::ceil(maxX)) + 2 - x0, h = static_cast<int>(std::ceil(maxY)) + 2 - y0;
    // A shape far larger than the view (or a broken one) is cheaper drawn each frame than kept.
    constexpr int64_t MaxPixels = 8 << 20;
    // The limit is 8388608 pixels, so 4096 by 2048 just fits. The product is taken in 64 bits so
    // that large sides cannot overflow.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > MaxPixels) return false;

    cache.epoch = ctx.Textures().Epoch();
    cache.look = look;
    cache.origin = origin;
    // Only the rectangles are set here; the textures follow in MakeNear. A box of 3000 by 600
    // gives columns of 2048 and 952 and rows of 256, 256 and 88, so six pieces.
    for (int cy = 0; cy < h; cy += ChunkHeight)
        for (int cx = 0; cx < w; cx += ChunkWidth)
            cache.chunks.push_back({nullptr, x0 + cx, y0 + cy, std::min(ChunkWidth, w - cx), std::min(ChunkHeight, h - cy)});
    refusedLook = {};
    return true;
}

bool SpriteShapeRenderer::MakeChunk(RenderContext& ctx, Chunk& c) {
    SDL_Renderer* sdl = ctx.sdl();
    c.texture = ctx.Textures().MakeTarget(c.w, c.h);
    if (!c.texture) return false;
    // The frame may itself be drawn into a texture, so the current target is remembered rather
    // than assumed to be the window.
    SDL_Texture* frame = SDL_GetRenderTarget(sdl);
    // Switching targets drops the clip rectangle, which a drawing canvas may have set.
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(sdl);
    if (clipped) SDL_RenderGetClipRect(sdl, &clip);
    // On failure the target, the clip and the null texture are all put back, so the caller can go
    // on drawing the frame directly.
    if (SDL_SetRenderTarget(sdl, c.texture) != 0) {
        ctx.Textures().ReleaseTarget(c.texture);
        c.texture = nullptr;
        SDL_SetRenderTarget(sdl, frame);
        if (clipped) SDL_RenderSetClipRect(sdl, &clip);
        return false;
    }
    DrawRecording* recording = ctx.Recording();  // making the pictures is not part of the frame
    ctx.SetRecording(nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    // Starts from full transparency, so the parts of the piece outside the shape hold no colour.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // Shifts by the piece's corner: a vertex at x = 2100 lands at 52 in a piece that starts at
    // 2048. This overwrites the shared vertex lists.
    BuildVertices(ctx, {static_cast<float>(c.x), static_cast<float>(c.y)});
    DrawVertices(ctx);
    // The target goes back before the clip, as switching it afterwards would drop the clip again.
    SDL_SetRenderTarget(sdl, frame);
    if (clipped) SDL_RenderSetClipRect(sdl, &clip);
    ctx.SetRecording(recording);
    return true;
}

// Position is left out on purpose: a shape or camera that only moves keeps its copy, while zoom,
// rotation, scale or colour changes replace it. A new property that affects the pixels must be
// added here and to Look.
SpriteShapeRenderer::Look SpriteShapeRenderer::CurrentLook(RenderContext& ctx, const Texture* tex) const {
    Placement place(transform());
    Look look;
    look.geometry = geometryVersion;
    look.ppuX = ctx.PixelsPerUnit().x;
    look.ppuY = ctx.PixelsPerUnit().y;
    look.scaleX = place.scale.x;
    look.scaleY = place.scale.y;
    look.rotation = transform().rotation();
    look.edgeWidth = edgeWidth;
    look.fill = ToRgba8(Multiply(fillColor, color));
    look.edge = ToRgba8(Multiply(edgeColor, color));
    look.fillTex = tex ? tex->sdl : nullptr;
    return look;
}

// Only what fully covers what it draws over can be kept as a picture: drawn again over the
// frame it must give the same pixels.
bool SpriteShapeRenderer::Opaque(const Look& look, const Texture* tex) const {
    bool filled = !spline.isOpenEnded && !triangles.empty();
    bool tiled = tex && !tiledPoints.empty();
    // A flat fill with alpha 0 also passes, because it is not drawn at all. A tiled fill needs
    // both an opaque picture and a tint of alpha 255.
    bool fillOk = !filled || (tiled ? tex->opaque && look.fill.a == 255 : look.fill.a == 255 || look.fill.a == 0);
    return fillOk && (edgeWidth <= 0 || look.edge.a == 255 || look.edge.a == 0);
}

void SpriteShapeRenderer::Prepare(RenderContext& ctx) {
    Refresh();
    // Fetched before the early return, so the picture is asked for even when the shape is hidden.
    const Texture* tex = fillTexture.empty() ? nullptr : ctx.Textures().Get(fillTexture);
    if (!cachingOn || !ctx.camera() || outline.size() < 2 || !isActiveAndEnabled()) return;
    Look look = CurrentLook(ctx, tex);
    if (!Opaque(look, tex)) return;
    Vec2 origin = ctx.WorldToPixel(Placement(transform()).origin);
    // Does not wait for the look to hold still as Draw does. Draw keeps this copy if its own Look
    // comes out equal.
    if (BuildCache(ctx, look, origin)) MakeNear(ctx, origin, look);
}

PixelRect SpriteShapeRenderer::Placed(const Chunk& c, Vec2 origin) const {
    // Moves by whole pixels, so the copy is not resampled: an origin going from 100 to 103.4
    // shifts the pieces by 3.
    float dx = std::round(origin.x - cache.origin.x), dy = std::round(origin.y - cache.origin.y);
    return {static_cast<float>(c.x) + dx, static_cast<float>(c.y) + dy, static_cast<float>(c.w), static_cast<float>(c.h)};
}

bool SpriteShapeRenderer::Near(RenderContext& ctx, const PixelRect& r, float margin) {
    float outW = static_cast<float>(ctx.OutputWidth()), outH = static_cast<float>(ctx.OutputHeight());
    // With an output 1920 wide and a margin of 256, a piece starting at x = 2100 is near and one
    // at 2200 is not.
    return r.x < outW + margin && r.y < outH + margin && r.x + r.w > -margin && r.y + r.h > -margin;
}

void SpriteShapeRenderer::MakeNear(RenderContext& ctx, Vec2 origin, const Look& look) {
    for (Chunk& c : cache.chunks) {
        // Falls through only when a needed piece could not be made; pieces already made, far away
        // or just made go on to the next.
        if (c.texture || !Near(ctx, Placed(c, origin), MakeMargin) || MakeChunk(ctx, c)) continue;
        // Empties the list being looped over, so c is gone after this and the function has to
        // return.
        DropCache();  // out of textures: drawn directly until the look changes
        refusedLook = look;
        // The placed pixels date from when the copy was cut; the direct drawing that follows needs
        // them where the shape stands now.
        PlacePixels(ctx);
        return;
    }
}

void SpriteShapeRenderer::Draw(RenderContext& ctx) {
    Refresh();
    if (outline.size() < 2) return;
    const Texture* tex = fillTexture.empty() ? nullptr : ctx.Textures().Get(fillTexture);
    Look look = CurrentLook(ctx, tex);
    Vec2 origin = ctx.WorldToPixel(Placement(transform()).origin);

    bool same = look == lastLook;
    // Geometry 0 marks a shape not drawn before, so its first draw does not count as a change.
    if (!same && lastLook.geometry != 0) everChanged = true;
    sameLookDraws = same ? sameLookDraws + 1 : 0;
    lastLook = look;
    // A different epoch means the textures came from another texture cache and cannot be used with
    // this one.
    if (!cache.chunks.empty() && (cache.epoch != ctx.Textures().Epoch() || !(cache.look == look))) DropCache();

    bool opaque = Opaque(look, tex);
    // A shape that moves its points (water, a swinging vine) is drawn directly; one that
    // changed once is kept again after it stays still for a second.
    int stableDraws = everChanged ? 120 : 1;
    if (!cachingOn && !cache.chunks.empty()) DropCache();
    // The first draw counts as 0, so a shape that has never changed is kept from its second draw
    // on.
    if (cachingOn && cache.chunks.empty() && opaque && sameLookDraws >= stableDraws) BuildCache(ctx, look, origin);
    if (cache.chunks.empty()) PlacePixels(ctx);

    // May empty the cache when textures run out, so the choice between copying and direct drawing
    // has to come after it.
    MakeNear(ctx, origin, look);
    if (cache.chunks.empty()) {
        BuildVertices(ctx, {});
        DrawVertices(ctx);
        return;
    }
    for (Chunk& c : cache.chunks) {
        PixelRect dst = Placed(c, origin);
        // Let go much farther out (768) than made (256), so a piece near the border is not made
        // and released over and over.
        if (c.texture && !Near(ctx, dst, KeepMargin)) {
            ctx.Textures().ReleaseTarget(c.texture);
            c.texture = nullptr;
        }
        // The colours are already in the piece's pixels, so no tint or rotation is applied again.
        if (c.texture && Near(ctx, dst, 0)) ctx.DrawTexture(c.texture, nullptr, dst, 0, {}, false, false, Rgba8{});
    }
}

// Cached geometry is not visited; Refresh notices the changed values at the next draw by comparing
// them.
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
