#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/TextureCache.h"

namespace Engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

Rgba8 ToRgba8(Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

RenderContext::RenderContext(SDL_Renderer* sdl, int w, int h, TextureCache& tex, TextCache& txt)
    : renderer(sdl), width(w), height(h), textures(tex), texts(txt) {
    int sw = Screen::Width() > 0 ? Screen::Width() : w;
    int sh = Screen::Height() > 0 ? Screen::Height() : h;
    pixelScale = {static_cast<float>(w) / static_cast<float>(sw), static_cast<float>(h) / static_cast<float>(sh)};
}

void RenderContext::SetCamera(const Camera* camera) {
    cam = camera;
    if (!cam) return;
    float unit = cam->PixelsPerUnit();
    ppu = {unit * pixelScale.x, unit * pixelScale.y};
    eye = cam->transform().position().xy() + cam->drawOffset;
}

Vec2 RenderContext::WorldToPixel(Vec2 world) const {
    return {(world.x - eye.x) * ppu.x + 0.5f * static_cast<float>(width),
            0.5f * static_cast<float>(height) - (world.y - eye.y) * ppu.y};
}

void RenderContext::DrawTexture(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, float degrees,
                                Vec2 pivot, bool flipX, bool flipY, Rgba8 tint) const {
    if (!texture || tint.a == 0) return;
    // An opaque picture drawn opaque covers what is under it: copied, not blended (the same
    // pixels, and the software renderer's plain copy is several times quicker).
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    const Texture* picture = PictureOf(texture);
    if (picture) {
        if (picture->opaque && tint.a == 255) blend = SDL_BLENDMODE_NONE;
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_GetTextureBlendMode(texture, &blend);
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_Rect srcRect;
    if (src) {
        srcRect = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
                   static_cast<int>(std::lround(src->w)), static_cast<int>(std::lround(src->h))};
        if (srcRect.w <= 0 || srcRect.h <= 0) return;
    }
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (std::fabs(degrees) < 1e-3f && flip == 0) {
        // The software renderer cuts the size to whole pixels as this does; a picture kept
        // stretched to that size is copied 1:1 instead of stretched again.
        SDL_Texture* drawn = texture;
        bool hasSrc = src != nullptr;
        if (picture && FitsStretching(d)) {
            int w = static_cast<int>(d.w), h = static_cast<int>(d.h);
            if (SDL_Texture* stretched = textures.Scaled(texture, hasSrc ? &srcRect : nullptr, w, h)) {
                drawn = stretched;
                hasSrc = false;
                d.w = static_cast<float>(w);
                d.h = static_cast<float>(h);
                SDL_SetTextureBlendMode(drawn, blend);
                SDL_SetTextureColorMod(drawn, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(drawn, tint.a);
            }
        }
        if (blend != SDL_BLENDMODE_BLEND || !CopyCoveredParts(drawn, hasSrc ? &srcRect : nullptr, d))
            SDL_RenderCopyF(renderer, drawn, hasSrc ? &srcRect : nullptr, &d);
        if (recording) {
            auto& op = recording->ops.emplace_back();
            op.texture = drawn;
            op.hasSrc = hasSrc;
            op.src = srcRect;
            op.dst = d;
            op.color = tint;
            op.blend = blend;
        }
        return;
    }
    if (std::fabs(degrees) < 1e-3f || !quadRotation) {
        SDL_FPoint center{pivot.x, pivot.y};
        SDL_RenderCopyExF(renderer, texture, src ? &srcRect : nullptr, &d, degrees, &center,
                          static_cast<SDL_RendererFlip>(flip));
        if (recording) {
            auto& op = recording->ops.emplace_back();
            op.kind = DrawRecording::Kind::CopyEx;
            op.texture = texture;
            op.hasSrc = src != nullptr;
            op.src = srcRect;
            op.dst = d;
            op.angle = degrees;
            op.center = center;
            op.flip = static_cast<SDL_RendererFlip>(flip);
            op.color = tint;
            op.blend = blend;
        }
        return;
    }
    // Turned pictures as a textured quad: the software renderer would otherwise rotate each one
    // through a temporary surface, several times slower.
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src && tw > 0 && th > 0) {
        u0 = static_cast<float>(srcRect.x) / static_cast<float>(tw);
        v0 = static_cast<float>(srcRect.y) / static_cast<float>(th);
        u1 = static_cast<float>(srcRect.x + srcRect.w) / static_cast<float>(tw);
        v1 = static_cast<float>(srcRect.y + srcRect.h) / static_cast<float>(th);
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);  // the vertices carry the tint
    SDL_SetTextureAlphaMod(texture, 255);
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    float rad = degrees * Deg2Rad, c = std::cos(rad), s = std::sin(rad);
    Vec2 origin{dst.x + pivot.x, dst.y + pivot.y};
    auto corner = [&](float x, float y, float u, float v) {
        Vec2 rel{x - pivot.x, y - pivot.y};
        return Vertex{origin.x + rel.x * c - rel.y * s, origin.y + rel.x * s + rel.y * c, tint, u, v};
    };
    Vertex quad[4] = {corner(0, 0, u0, v0), corner(dst.w, 0, u1, v0), corner(dst.w, dst.h, u1, v1),
                      corner(0, dst.h, u0, v1)};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(quad), 4, indices, 6);
    if (recording) {
        auto& op = recording->ops.emplace_back();
        op.kind = DrawRecording::Kind::Geometry;
        op.texture = texture;
        op.blend = blend;
        op.vertices.assign(quad, quad + 4);
        op.indices.assign(indices, indices + 6);
    }
}

// A blended 1:1 copy of only the parts of the picture that are not wholly see-through: SDL
// leaves the pixels under a see-through one as they were, so the frame comes out the same.
bool RenderContext::CopyCoveredParts(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& d) const {
    const std::vector<CoverRect>* parts = textures.Covered(texture);
    if (!parts) return false;
    SDL_Rect whole{0, 0, 0, 0};
    if (src)
        whole = *src;
    else if (SDL_QueryTexture(texture, nullptr, nullptr, &whole.w, &whole.h) != 0)
        return false;
    // The software renderer cuts the corner and size to whole pixels toward zero; 1:1 only.
    if (static_cast<int>(d.w) != whole.w || static_cast<int>(d.h) != whole.h) return false;
    const int x0 = static_cast<int>(d.x), y0 = static_cast<int>(d.y);
    for (const CoverRect& c : *parts) {
        SDL_Rect part{c.x, c.y, c.w, c.h}, s;
        if (!SDL_IntersectRect(&part, &whole, &s)) continue;
        SDL_Rect to{x0 + s.x - whole.x, y0 + s.y - whole.y, s.w, s.h};
        SDL_RenderCopy(renderer, texture, &s, &to);
    }
    return true;
}

bool RenderContext::FitsStretching(const SDL_FRect& d) { return d.w >= 1 && d.h >= 1 && d.w < 65536 && d.h < 65536; }

void RenderContext::PrepareTexture(SDL_Texture* texture, const PixelRect* src, const PixelRect& dst, float degrees,
                                   bool flipX, bool flipY) const {
    if (!PictureOf(texture) || std::fabs(degrees) >= 1e-3f || flipX || flipY) return;
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    if (!FitsStretching(d)) return;
    SDL_Rect srcRect{};
    if (src) {
        srcRect = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
                   static_cast<int>(std::lround(src->w)), static_cast<int>(std::lround(src->h))};
        if (srcRect.w <= 0 || srcRect.h <= 0) return;
    }
    textures.Scaled(texture, src ? &srcRect : nullptr, static_cast<int>(d.w), static_cast<int>(d.h), true);
}

namespace {
bool onePassFills = true;
}

void RenderContext::SetOnePassFills(bool on) { onePassFills = on; }

void RenderContext::DrawTriangles(SDL_Texture* texture, const std::vector<Vertex>& vertices,
                                  const std::vector<int>& indices, bool disjoint) const {
    if (vertices.empty()) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        if (PictureOf(texture)) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // vertices may fade it
    }
    if (recording) {
        auto& op = recording->ops.emplace_back();
        op.kind = DrawRecording::Kind::Geometry;
        op.texture = texture;
        op.vertices = vertices;
        op.indices = indices;
    }
    if (!texture && disjoint && BlendInOnePass(vertices, indices)) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
}

// SDL's software renderer blends each see-through triangle through a temporary surface the size
// of the triangle's box, so a wavy water fill of 180 triangles costs milliseconds. Its triangles
// do not overlap: written unblended into one scratch picture (each pixel once, as the triangle
// rule has it) and blended from there once, they give the same pixels.
bool RenderContext::BlendInOnePass(const std::vector<Vertex>& vertices, const std::vector<int>& indices) const {
    if (!onePassFills || !textures.Software()) return false;
    bool seeThrough = false;
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (const Vertex& v : vertices) {
        seeThrough |= v.color.a < 255;
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    if (!seeThrough) return false;  // opaque triangles are written directly already
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    int outW = width, outH = height;
    if (previous) SDL_QueryTexture(previous, nullptr, nullptr, &outW, &outH);
    int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
    int right = std::min(outW, static_cast<int>(std::ceil(x1)) + 1);
    int bottom = std::min(outH, static_cast<int>(std::ceil(y1)) + 1);
    if (right <= left || bottom <= top) return true;  // nothing of it on the target
    int w = right - left, h = bottom - top;
    SDL_Texture* scratch = textures.Scratch(w, h);
    if (!scratch) return false;
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_SetRenderTarget(renderer, scratch);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_Rect box{0, 0, w, h};
    SDL_RenderFillRect(renderer, &box);
    static std::vector<Vertex> shifted;  // kept between frames: drawing allocates nothing
    shifted.resize(vertices.size());
    const float dx = static_cast<float>(left), dy = static_cast<float>(top);
    for (size_t i = 0; i < vertices.size(); ++i) {
        shifted[i] = vertices[i];
        shifted[i].x -= dx;
        shifted[i].y -= dy;
    }
    WriteInTiles(shifted, indices, w, h);
    SDL_SetRenderTarget(renderer, previous);
    if (clipped) SDL_RenderSetClipRect(renderer, &clip);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(scratch, 255, 255, 255);
    SDL_SetTextureAlphaMod(scratch, 255);
    SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{left, top, w, h};
    SDL_RenderCopy(renderer, scratch, &box, &dst);
    return true;
}

// SDL's rasteriser tests every pixel of a triangle's box (cut to the clip rectangle), and an
// ear-clipped wavy fill is mostly long, thin triangles whose boxes span the whole fill. Drawn
// tile by tile, each tile clipped and given only the triangles that reach into it, the walk
// shrinks to about the pixels covered; each pixel is still decided by the same edge test.
void RenderContext::WriteInTiles(const std::vector<Vertex>& vertices, const std::vector<int>& indices, int w,
                                 int h) const {
    const auto* sdlVertices = reinterpret_cast<const SDL_Vertex*>(vertices.data());
    const int count = static_cast<int>(vertices.size());
    constexpr int Tile = 32;
    if (indices.empty() || (w <= Tile && h <= Tile)) {
        SDL_RenderGeometry(renderer, nullptr, sdlVertices, count, indices.empty() ? nullptr : indices.data(),
                           static_cast<int>(indices.size()));
        return;
    }
    static std::vector<int> picked;  // kept between frames: drawing allocates nothing
    picked.reserve(indices.size());
    for (int ty = 0; ty < h; ty += Tile)
        for (int tx = 0; tx < w; tx += Tile) {
            // Padded by two pixels: a triangle kept that misses the tile costs a little time,
            // one dropped that reaches it would lose pixels.
            const float x0 = static_cast<float>(tx) - 2, y0 = static_cast<float>(ty) - 2;
            const float x1 = static_cast<float>(std::min(w, tx + Tile)) + 2;
            const float y1 = static_cast<float>(std::min(h, ty + Tile)) + 2;
            picked.clear();
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                const Vertex& a = vertices[static_cast<size_t>(indices[i])];
                const Vertex& b = vertices[static_cast<size_t>(indices[i + 1])];
                const Vertex& c = vertices[static_cast<size_t>(indices[i + 2])];
                if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 ||
                    std::max({a.y, b.y, c.y}) < y0 || std::min({a.y, b.y, c.y}) > y1)
                    continue;
                // Separated when the whole tile lies outside one edge (either winding).
                const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (area == 0) continue;
                auto outside = [&](const Vertex& p, const Vertex& q) {
                    auto side = [&](float x, float y) { return ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) * area; };
                    return side(x0, y0) < 0 && side(x1, y0) < 0 && side(x0, y1) < 0 && side(x1, y1) < 0;
                };
                if (outside(a, b) || outside(b, c) || outside(c, a)) continue;
                picked.insert(picked.end(), {indices[i], indices[i + 1], indices[i + 2]});
            }
            if (picked.empty()) continue;
            SDL_Rect tile{tx, ty, std::min(Tile, w - tx), std::min(Tile, h - ty)};
            SDL_RenderSetClipRect(renderer, &tile);
            SDL_RenderGeometry(renderer, nullptr, sdlVertices, count, picked.data(), static_cast<int>(picked.size()));
        }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void RenderContext::SetClip(const int* rect) const {
    SDL_Rect r{};
    if (rect) r = {rect[0], rect[1], rect[2], rect[3]};
    SDL_RenderSetClipRect(renderer, rect ? &r : nullptr);
    if (recording) {
        auto& op = recording->ops.emplace_back();
        op.kind = rect ? DrawRecording::Kind::Clip : DrawRecording::Kind::NoClip;
        op.clip = r;
    }
}

void RenderContext::FillRect(const PixelRect& rect, Rgba8 c) const {
    if (c.a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer, &r);
    if (recording) {
        auto& op = recording->ops.emplace_back();
        op.kind = DrawRecording::Kind::Fill;
        op.dst = r;
        op.color = c;
        op.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }
}

}  // namespace Engine
