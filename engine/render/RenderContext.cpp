#include "engine/render/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecording.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UntintedTexture.h"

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
    const float texels[4] = {u0 * static_cast<float>(tw), v0 * static_cast<float>(th), u1 * static_cast<float>(tw),
                             v1 * static_cast<float>(th)};
    const bool plainBlend = blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_NONE;
    if (!(picture && plainBlend && DrawTurnedOnScreen(texture, quad, blend == SDL_BLENDMODE_BLEND)) &&
        !DrawTurnedInBands(texture, quad, blend == SDL_BLENDMODE_BLEND, texels))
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

namespace {
bool bandedTurns = true;
constexpr int TurnBand = 16;  // rows a band

struct CoverBox {
    float x0, y0, x1, y1;
};
// Where a picture's covered parts land when drawn as `quad` (`texels`: its (u, v) in pixels at
// the first and third corners), as padded boxes of output pixels. SDL samples from corners cut
// to whole pixels and with the far texel edge pulled in by one: a few pixels and two texels of
// slack cover both. False when the quad spans no texels.
bool CoveredBoxes(const std::vector<CoverRect>& parts, const Vertex* quad, const float* texels,
                  std::vector<CoverBox>& boxes) {
    boxes.clear();
    const float du = texels[2] - texels[0], dv = texels[3] - texels[1];
    if (du == 0 || dv == 0) return false;
    const Vec2 o{quad[0].x, quad[0].y};
    const Vec2 eu{(quad[1].x - quad[0].x) / du, (quad[1].y - quad[0].y) / du};
    const Vec2 ev{(quad[3].x - quad[0].x) / dv, (quad[3].y - quad[0].y) / dv};
    const float pad = 3 + 2 * std::max(std::hypot(eu.x, eu.y), std::hypot(ev.x, ev.y));
    const float uLo = std::min(texels[0], texels[2]), uHi = std::max(texels[0], texels[2]);
    const float vLo = std::min(texels[1], texels[3]), vHi = std::max(texels[1], texels[3]);
    for (const CoverRect& c : parts) {
        const float a0 = std::max(static_cast<float>(c.x), uLo), a1 = std::min(static_cast<float>(c.x + c.w), uHi);
        const float b0 = std::max(static_cast<float>(c.y), vLo), b1 = std::min(static_cast<float>(c.y + c.h), vHi);
        if (a1 <= a0 || b1 <= b0) continue;
        CoverBox box{1e30f, 1e30f, -1e30f, -1e30f};
        for (float u : {a0, a1})
            for (float v : {b0, b1}) {
                const float x = o.x + (u - texels[0]) * eu.x + (v - texels[1]) * ev.x;
                const float y = o.y + (u - texels[0]) * eu.y + (v - texels[1]) * ev.y;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
            }
        boxes.push_back({box.x0 - pad, box.y0 - pad, box.x1 + pad, box.y1 + pad});
    }
    return true;
}
}  // namespace

void RenderContext::SetBandedTurns(bool on) { bandedTurns = on; }

// SDL's software renderer walks every pixel of a triangle's box, and each half of a turned
// picture spans the picture's whole box; a blended pixel whose source is wholly see-through
// still costs a full blend and changes nothing. Each half is drawn in bands of rows, clipped to
// its own extent in the band (and, blended, to where the picture has covered pixels): each pixel
// is still decided by the same edge test and sampled the same way, so the frame is the same.
// `texels` is the picture's (u, v) in pixels at the first and third corners.
bool RenderContext::DrawTurnedInBands(SDL_Texture* texture, const Vertex* quad, bool blended,
                                      const float* texels) const {
    if (!bandedTurns || !textures.Software()) return false;
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(quad[i].x) < 1e6f && std::fabs(quad[i].y) < 1e6f)) return false;
        // SDL copies a quad whose corners line up along an axis as a rectangle instead.
        for (int j = i + 1; j < 4; ++j)
            if (quad[i].x == quad[j].x || quad[i].y == quad[j].y) return false;
    }
    static std::vector<CoverBox> boxes;  // kept between frames: drawing allocates nothing
    const std::vector<CoverRect>* parts = blended ? textures.Covered(texture) : nullptr;
    if (parts) {
        if (!CoveredBoxes(*parts, quad, texels, boxes)) return false;
        if (boxes.empty()) return true;  // wholly see-through where it is drawn
    }
    int top = 0, bottom = 0, left = 0, right = 0;
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) {
        SDL_RenderGetClipRect(renderer, &clip);
        left = clip.x;
        top = clip.y;
        right = clip.x + clip.w;
        bottom = clip.y + clip.h;
    } else {
        SDL_Texture* onto = SDL_GetRenderTarget(renderer);
        if (onto ? SDL_QueryTexture(onto, nullptr, nullptr, &right, &bottom) != 0
                 : SDL_GetRendererOutputSize(renderer, &right, &bottom) != 0)
            return false;
    }
    // SDL cuts each corner to a whole pixel toward zero; a pixel is in when its centre is.
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<double>(static_cast<int>(quad[i].x));
        py[i] = static_cast<double>(static_cast<int>(quad[i].y));
    }
    static constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(quad);
    for (const auto& half : halves) {
        double yMin = 1e300, yMax = -1e300;
        for (int k : half) {
            yMin = std::min(yMin, py[k]);
            yMax = std::max(yMax, py[k]);
        }
        const int rowFirst = std::max(top, static_cast<int>(yMin)), rowEnd = std::min(bottom, static_cast<int>(yMax));
        for (int y0 = rowFirst; y0 < rowEnd; y0 += TurnBand) {
            const int y1 = std::min(rowEnd, y0 + TurnBand);
            // The half's extent over the band's pixel centres.
            const double ca = y0 + 0.5, cb = y1 - 0.5;
            double lo = 1e300, hi = -1e300;
            for (int e = 0; e < 3; ++e) {
                const int p = half[e], q = half[(e + 1) % 3];
                if (py[p] >= ca && py[p] <= cb) {
                    lo = std::min(lo, px[p]);
                    hi = std::max(hi, px[p]);
                }
                if (py[p] == py[q]) continue;
                for (double y : {ca, cb}) {
                    if (y < std::min(py[p], py[q]) || y > std::max(py[p], py[q])) continue;
                    const double x = px[p] + (y - py[p]) * (px[q] - px[p]) / (py[q] - py[p]);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
            if (lo > hi) continue;
            int x0 = std::max(left, static_cast<int>(std::floor(lo - 0.5)) - 1);
            int x1 = std::min(clipped ? right : std::numeric_limits<int>::max(),
                              static_cast<int>(std::ceil(hi - 0.5)) + 2);
            if (parts) {
                float cLo = 1e30f, cHi = -1e30f;
                for (const CoverBox& b : boxes)
                    if (b.y1 >= static_cast<float>(y0) && b.y0 <= static_cast<float>(y1)) {
                        cLo = std::min(cLo, b.x0);
                        cHi = std::max(cHi, b.x1);
                    }
                if (cLo > cHi) continue;
                x0 = std::max(x0, static_cast<int>(std::floor(cLo)));
                x1 = std::min(x1, static_cast<int>(std::ceil(cHi)) + 1);
            }
            if (x1 <= x0) continue;
            SDL_Rect band{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer, &band);
            SDL_RenderGeometry(renderer, texture, vertices, 4, half, 3);
        }
    }
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    return true;
}

namespace {
// A picture's pixels as its texture holds them (ARGB), read back once for drawing turned.
struct Texels {
    uint64_t epoch = 0;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
};
std::unordered_map<SDL_Texture*, Texels>& texelCopies() {
    static std::unordered_map<SDL_Texture*, Texels> copies;
    return copies;
}
constexpr int MaxTexelCopySide = 512;

const Texels* TexelsOf(SDL_Renderer* renderer, SDL_Texture* texture, uint64_t epoch) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0 || w > MaxTexelCopySide ||
        h > MaxTexelCopySide)
        return nullptr;
    auto& copies = texelCopies();
    auto it = copies.find(texture);
    if (it != copies.end() && it->second.epoch == epoch && it->second.w == w && it->second.h == h) return &it->second;
    if (it == copies.end())  // copies of a cleared cache's textures go
        for (auto i = copies.begin(); i != copies.end();) i = i->second.epoch != epoch ? copies.erase(i) : std::next(i);
    // Copied unblended and untinted into a drawing target and read: the texture's own pixels.
    SDL_Texture* scratch = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch) return nullptr;
    Texels copy{epoch, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, scratch);
    bool ok = false;
    {
        UntintedTexture plain(texture);
        ok = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, copy.pixels.data(), w * 4) == 0;
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(scratch);
    if (!ok) return nullptr;
    return &(copies[texture] = std::move(copy));
}

struct IntPoint {
    int x, y;
};
int Cross(IntPoint a, IntPoint b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }
bool TopLeft(IntPoint a, IntPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}
int64_t FloorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

// One textured triangle of uniform colour onto a 32-bit surface, pixel for pixel as SDL's software
// renderer draws it (its fixed-point edge rule, its texel pick, its blend arithmetic), but with each
// row's span worked out from the edges and the texel stepped along it instead of divided out per
// pixel, and blended pixels over a wholly see-through texel left alone (SDL leaves them as they
// were). `dst` and `src` are in SDL's half-pixel fixed point and whole texels.
void BlitTriangle(const Texels& tex, IntPoint s[3], const IntPoint d[3], Rgba8 c, bool blended, SDL_Surface* surface,
                  const SDL_Rect& clip, const std::vector<CoverBox>* boxes) {
    int area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    SDL_Rect box;
    {
        const int x0 = std::min({d[0].x, d[1].x, d[2].x}), x1 = std::max({d[0].x, d[1].x, d[2].x});
        const int y0 = std::min({d[0].y, d[1].y, d[2].y}), y1 = std::max({d[0].y, d[1].y, d[2].y});
        SDL_Rect r{x0 >> 1, y0 >> 1, (x1 - x0) >> 1, (y1 - y0) >> 1};
        if (!SDL_IntersectRect(&r, &clip, &box)) return;
    }
    // The far texel edge is pulled in by one, as SDL does.
    {
        const int maxX = std::max({s[0].x, s[1].x, s[2].x}), minX = std::min({s[0].x, s[1].x, s[2].x});
        const int maxY = std::max({s[0].y, s[1].y, s[2].y}), minY = std::min({s[0].y, s[1].y, s[2].y});
        for (int i = 0; i < 3; ++i) {
            if (maxX > minX && s[i].x == maxX) --s[i].x;
            if (maxY > minY && s[i].y == maxY) --s[i].y;
        }
    }
    const bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    const bool colorMod = c.r != 255 || c.g != 255 || c.b != 255, alphaMod = c.a != 255;
    const bool dstAlpha = surface->format->Amask != 0;
    const bool clockwise = area > 0;
    area = std::abs(area);
    int dx[3] = {(d[1].y - d[2].y) * 2, (d[2].y - d[0].y) * 2, (d[0].y - d[1].y) * 2};  // a pixel right
    int dy[3] = {(d[2].x - d[1].x) * 2, (d[0].x - d[2].x) * 2, (d[1].x - d[0].x) * 2};  // a pixel down
    const int px = box.x * 2 + 1, py = box.y * 2 + 1;
    int row[3] = {Cross(d[1], d[2], px, py), Cross(d[2], d[0], px, py), Cross(d[0], d[1], px, py)};
    if (!clockwise)
        for (int i = 0; i < 3; ++i) {
            dx[i] = -dx[i];
            dy[i] = -dy[i];
            row[i] = -row[i];
        }
    const int bias[3] = {TopLeft(d[1], d[2], clockwise) ? 0 : -1, TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                         TopLeft(d[0], d[1], clockwise) ? 0 : -1};
    const int64_t su0 = s[0].x - s[2].x, su1 = s[1].x - s[2].x, sv0 = s[0].y - s[2].y, sv1 = s[1].y - s[2].y;
    const int64_t baseU = static_cast<int64_t>(s[2].x) * area, baseV = static_cast<int64_t>(s[2].y) * area;
    const int64_t stepU = dx[0] * su0 + dx[1] * su1, stepV = dx[0] * sv0 + dx[1] * sv1;
    const int64_t quU = FloorDiv(stepU, area), reU = stepU - quU * area;
    const int64_t quV = FloorDiv(stepV, area), reV = stepV - quV * area;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < box.h; ++y, row[0] += dy[0], row[1] += dy[1], row[2] += dy[2]) {
        // Inside where every edge value plus its bias is at least 0: a range of x per edge.
        int64_t first = 0, end = box.w;
        for (int e = 0; e < 3; ++e) {
            const int64_t need = -bias[e] - static_cast<int64_t>(row[e]);  // x * dx >= need
            if (dx[e] > 0)
                first = std::max(first, -FloorDiv(-need, dx[e]));
            else if (dx[e] < 0)
                end = std::min(end, FloorDiv(-need, -dx[e]) + 1);
            else if (need > 0)
                end = 0;
        }
        if (boxes) {  // blended: only where the picture has covered pixels
            const float top = static_cast<float>(box.y + y), bottom = top + 1;
            float lo = 1e30f, hi = -1e30f;
            for (const CoverBox& b : *boxes)
                if (b.y1 >= top && b.y0 <= bottom) {
                    lo = std::min(lo, b.x0);
                    hi = std::max(hi, b.x1);
                }
            if (lo > hi) continue;
            first = std::max(first, static_cast<int64_t>(std::floor(lo)) - box.x);
            end = std::min(end, static_cast<int64_t>(std::ceil(hi)) + 1 - box.x);
        }
        if (first >= end) continue;
        const int64_t w0 = row[0] + first * dx[0], w1 = row[1] + first * dx[1];
        const int64_t nu = w0 * su0 + w1 * su1 + baseU, nv = w0 * sv0 + w1 * sv1 + baseV;
        int64_t u = nu / area, ru = nu % area, v = nv / area, rv = nv % area;
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(box.y + y) * surface->pitch) + box.x;
        for (int64_t x = first; x < end; ++x) {
            const uint32_t t = tex.pixels[static_cast<size_t>(v) * static_cast<size_t>(tex.w) + static_cast<size_t>(u)];
            uint32_t sr = (t >> 16) & 0xff, sg = (t >> 8) & 0xff, sb = t & 0xff, sa = t >> 24;
            if (!modulated && !blended) {
                out[x] = dstAlpha ? t : (t & 0xffffffu);
            } else {
                if (colorMod) {
                    sr = sr * c.r / 255;
                    sg = sg * c.g / 255;
                    sb = sb * c.b / 255;
                }
                if (alphaMod) sa = sa * c.a / 255;
                if (!blended) {
                    out[x] = (dstAlpha ? sa << 24 : 0) | (sr << 16) | (sg << 8) | sb;
                } else if (sa != 0) {
                    const uint32_t p = out[x];
                    const uint32_t dr = (p >> 16) & 0xff, dg = (p >> 8) & 0xff, db = p & 0xff;
                    const uint32_t da = dstAlpha ? p >> 24 : 255;
                    if (sa < 255) {
                        sr = sr * sa / 255;
                        sg = sg * sa / 255;
                        sb = sb * sa / 255;
                    }
                    const uint32_t keep = 255 - sa;
                    const uint32_t r = sr + keep * dr / 255, g = sg + keep * dg / 255, b = sb + keep * db / 255;
                    out[x] = (dstAlpha ? (sa + keep * da / 255) << 24 : 0) | (r << 16) | (g << 8) | b;
                }
            }
            u += quU;
            ru += reU;
            if (ru >= area) {
                ru -= area;
                ++u;
            }
            v += quV;
            rv += reV;
            if (rv >= area) {
                rv -= area;
                ++v;
            }
        }
    }
}

bool directTurns = true;
uint64_t directTurnsDrawn = 0;
}  // namespace

void RenderContext::SetDirectTurns(bool on) { directTurns = on; }
uint64_t RenderContext::DirectTurnsDrawn() { return directTurnsDrawn; }

// Drawing into the window's own surface (a software window), a turned picture is written
// straight into it: SDL divides out both texel coordinates of every pixel it draws, which is most
// of a turned picture's cost. The same pixels (tested against SDL's own drawing).
bool RenderContext::DrawTurnedOnScreen(SDL_Texture* texture, const Vertex* quad, bool blended) const {
    if (!directTurns || !textures.Software() || SDL_GetRenderTarget(renderer) != nullptr) return false;
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(quad[i].x) < 4096 && std::fabs(quad[i].y) < 4096)) return false;
        if (!(quad[i].color == quad[0].color)) return false;
        // SDL copies a quad whose corners line up along an axis as a rectangle instead.
        for (int j = i + 1; j < 4; ++j)
            if (quad[i].x == quad[j].x || quad[i].y == quad[j].y) return false;
    }
#if SDL_VERSION_ATLEAST(2, 0, 22)
    SDL_Window* window = SDL_RenderGetWindow(renderer);
#else
    SDL_Window* window = nullptr;  // older SDL (the browser's port) cannot say; it draws through WebGL anyway
#endif
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW != surface->w || outH != surface->h) return false;
    const Texels* tex = TexelsOf(renderer, texture, textures.Epoch());
    if (!tex) return false;
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer, &c);
        if (!SDL_IntersectRect(&c, &clip, &clip)) return true;
    }
    // Texel coordinates past what the picture holds would read outside it; SDL's area products
    // must also stay within its integers.
    IntPoint d[4], s[4];
    for (int i = 0; i < 4; ++i) {
        d[i] = {static_cast<int>(quad[i].x) * 2, static_cast<int>(quad[i].y) * 2};
        s[i] = {static_cast<int>(quad[i].u * static_cast<float>(tex->w)),
                static_cast<int>(quad[i].v * static_cast<float>(tex->h))};
        if (s[i].x < 0 || s[i].y < 0 || s[i].x > tex->w || s[i].y > tex->h) return false;
    }
    if (s[0].x == s[2].x || s[0].y == s[2].y) return false;  // no texel span to pull in
    static constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& half : halves) {
        const int64_t area = std::abs(static_cast<int64_t>(Cross(d[half[0]], d[half[1]], d[half[2]].x, d[half[2]].y)));
        if (area * (std::max(tex->w, tex->h) + 1) >= (int64_t{1} << 31)) return false;
    }
    static std::vector<CoverBox> boxes;  // kept between frames: drawing allocates nothing
    const std::vector<CoverRect>* parts = blended ? textures.Covered(texture) : nullptr;
    if (parts) {
        const float texels[4] = {quad[0].u * static_cast<float>(tex->w), quad[0].v * static_cast<float>(tex->h),
                                 quad[2].u * static_cast<float>(tex->w), quad[2].v * static_cast<float>(tex->h)};
        if (!CoveredBoxes(*parts, quad, texels, boxes)) return false;
    }
    SDL_RenderFlush(renderer);  // what SDL has queued lands first
    for (const auto& half : halves) {
        IntPoint ds[3] = {d[half[0]], d[half[1]], d[half[2]]};
        IntPoint ss[3] = {s[half[0]], s[half[1]], s[half[2]]};
        BlitTriangle(*tex, ss, ds, quad[0].color, blended, surface, clip, parts ? &boxes : nullptr);
    }
    ++directTurnsDrawn;
    return true;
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
