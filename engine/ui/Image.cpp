/*
 * Draw settles the rectangle, tint and texture, then draws the picture whole, in nine cells or
 * partly filled, depending on the image type. Geometry is worked out in canvas units with y
 * upwards and becomes output pixels only when it is handed to the render context. Picture rows run
 * downwards, so the sliced and filled paths flip the vertical direction. An image with no sprite
 * takes the same routes with a null texture and comes out as flat colour.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/TextureCache.h"

namespace Engine {
namespace {
const Registrar<Image> registrar("Image");

// Gives the largest centred rectangle of the wanted width-to-height ratio inside `r`. A 200 by 100
// rectangle with aspect 1 becomes 100 by 100, moved 50 to the right. A ratio or height that is not
// positive returns `r` unchanged, which also keeps the division below valid.
Rect FitAspect(const Rect& r, float aspect) {
    if (aspect <= 0 || r.height <= 0) return r;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Follows a ray from the centre `c` to where it leaves a box of half sizes hx and hy. `d` has unit
// length, so tx and ty are the distances to the vertical and horizontal sides, and the shorter one
// is reached first. With hx 50, hy 20 and 0 degrees the result is (c.x + 50, c.y).
Vec2 BoundaryPoint(Vec2 c, float hx, float hy, float degrees) {
    float rad = degrees * Deg2Rad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A ray almost parallel to a pair of sides never meets them in practice; infinity makes the
    // other pair win. Sine and cosine cannot both be near zero, so `t` stays finite.
    float tx = std::fabs(d.x) > 1e-7f ? hx / std::fabs(d.x) : inf;
    float ty = std::fabs(d.y) > 1e-7f ? hy / std::fabs(d.y) : inf;
    float t = std::min(tx, ty);
    return {c.x + d.x * t, c.y + d.y * t};
}
}  // namespace

void SpriteBorder::Fields(FieldVisitor& f) {
    f("left", left);
    f("bottom", bottom);
    f("right", right);
    f("top", top);
}

// Sweeps from the middle of the origin side. For a square with origin 0, clockwise and amount
// 0.25, the angles run from -90 to -180 and pass the corner at -135, so the fan is the centre,
// bottom middle, lower-left corner and left middle.
std::vector<Vec2> Image::RadialFan(const Rect& r, int origin, bool clockwise, float amount) {
    amount = Clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return {};
    static constexpr float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The mask keeps the index within 0..3 for any origin; 4 wraps to 0.
    float start = starts[origin & 3];
    float end = start + (clockwise ? -360.0f : 360.0f) * amount;  // canvas y is up: clockwise turns negative
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // Angle of the upper-right corner, 45 degrees only for a square; the other three corners
    // follow by symmetry.
    float corner = std::atan2(hy, hx) * Rad2Deg;
    // Between two neighbouring angles the boundary must be one straight edge, so the corners
    // inside the sweep are angles of their own.
    std::vector<float> angles{start};
    float lo = std::min(start, end), hi = std::max(start, end);
    std::vector<float> inside;
    // Corner angles repeat every 360 degrees. A sweep can reach down to -450 (origin 0, full
    // clockwise) or up to 540 (origin 3, full anticlockwise), so the search starts two turns back.
    // The small margin leaves out corners that coincide with either end, which are added
    // separately.
    for (float base : {corner, 180 - corner, 180 + corner, 360 - corner})
        for (float a = base - 720; a <= hi; a += 360)
            if (a > lo + 1e-4f && a < hi - 1e-4f) inside.push_back(a);
    std::sort(inside.begin(), inside.end());
    // A clockwise sweep has falling angles, so the ascending order is turned round to run from
    // start to end.
    if (clockwise) std::reverse(inside.begin(), inside.end());
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(end);
    std::vector<Vec2> fan{r.center()};
    for (float a : angles) fan.push_back(BoundaryPoint(r.center(), hx, hy, a));
    return fan;
}

void Image::Draw(const UIDrawContext& dc, const UINode& node) {
    Rect r = node.placement.CanvasRect();
    if (r.width <= 0 || r.height <= 0) return;
    Rgba8 tint = ToRgba8(DrawColor(node));
    if (tint.a == 0) return;
    const Texture* tex = sprite.empty() ? nullptr : dc.ctx.Textures().Get(sprite);
    // A named picture that is unavailable draws nothing, rather than a flat rectangle.
    if (!sprite.empty() && !tex) return;  // the cache has logged it
    SDL_Texture* t = tex ? tex->sdl : nullptr;
    int tw = tex ? tex->width : 0, th = tex ? tex->height : 0;
    if (t && preserveAspect && type != ImageType::Sliced && th > 0)
        r = FitAspect(r, static_cast<float>(tw) / static_cast<float>(th));

    switch (type) {
        case ImageType::Sliced:
            // Without a texture there are no borders to cut, so a sliced image falls through to
            // the flat fill.
            if (t) {
                DrawSliced(dc, r, node.placement.scale, t, tw, th, tint);
                break;
            }
            [[fallthrough]];
        case ImageType::Simple:
            if (t)
                dc.ctx.DrawTexture(t, nullptr, dc.ToOutput(r), 0, {}, false, false, tint);
            else
                dc.ctx.FillRect(dc.ToOutput(r), tint);
            break;
        case ImageType::Filled:
            DrawFilled(dc, r, t, tw, th, tint);
            break;
    }
}

// Cuts the rectangle and the picture along matching border lines into three by three cells.
// Corners keep their border size, edges stretch along one axis and the centre along both.
void Image::DrawSliced(const UIDrawContext& dc, const Rect& r, Vec2 scale, SDL_Texture* t, int texW, int texH,
                       Rgba8 tint) const {
    // Borders scale with the element's transforms, so a panel scaling in keeps its look.
    float unit = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
    // The rectangle is already normalised to a positive size, so a mirrored element needs the
    // scale's magnitude here.
    float ux = unit * std::fabs(scale.x), uy = unit * std::fabs(scale.y);
    float l = border.left * ux, rt = border.right * ux, b = border.bottom * uy, tp = border.top * uy;
    // Borders wider than the rectangle shrink together.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column is
        // then empty and skipped.
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + tp > r.height && b + tp > 0) {
        float k = r.height / (b + tp);
        b *= k;
        tp *= k;
    }
    float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - tp, r.y + r.height};  // canvas, upwards
    // Source cuts use the unscaled border pixels, so a shrunken border squeezes its artwork
    // instead of cropping it.
    float us[4] = {0, border.left, fw - border.right, fw};
    // Listed from the picture's last row to its first, so that one `row` index means the same
    // strip in `ys` and `vs`.
    float vs[4] = {fh, fh - border.bottom, border.top, 0};  // picture rows, downwards
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect cell = Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
            PixelRect src{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            // Drops cells with nothing to show, including source strips that come out negative
            // when the borders overlap in the picture.
            if (cell.width <= 0.01f || cell.height <= 0.01f || src.w <= 0 || src.h <= 0) continue;
            dc.ctx.DrawTexture(t, &src, dc.ToOutput(cell), 0, {}, false, false, tint);
        }
    }
}

// Uncovers a share of the picture without squeezing it: the source is cut along with the
// destination.
void Image::DrawFilled(const UIDrawContext& dc, const Rect& r, SDL_Texture* t, int texW, int texH, Rgba8 tint) const {
    float a = Clamp01(fillAmount);
    if (a <= 0) return;
    float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    if (fillMethod == FillMethod::Radial360) {
        std::vector<Vec2> fan = RadialFan(r, fillOrigin, fillClockwise, a);
        // A rectangle without size gives an empty fan and stops here, before the divisions by
        // width and height below.
        if (fan.size() < 3) return;
        std::vector<Vertex> verts;
        verts.reserve((fan.size() - 2) * 3);
        // Texture coordinates are measured against the full rectangle, so the picture stays still
        // while the fan opens over it.
        auto vertex = [&](Vec2 p) {
            Vec2 o = dc.ToOutput(p);
            return Vertex{o.x, o.y, tint, (p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height};
        };
        // Each neighbouring pair of boundary points forms a triangle with the centre: a fan of 4
        // points gives 2 triangles, 6 vertices.
        for (size_t i = 1; i + 1 < fan.size(); ++i) {
            verts.push_back(vertex(fan[0]));
            verts.push_back(vertex(fan[i]));
            verts.push_back(vertex(fan[i + 1]));
        }
        dc.ctx.DrawTriangles(t, verts, {});
        return;
    }
    Rect dst = r;
    PixelRect src{0, 0, fw, fh};
    // Any origin other than 1 counts as left or bottom here.
    bool far = fillOrigin == 1;  // right, or top
    if (fillMethod == FillMethod::Horizontal) {
        dst.width = r.width * a;
        if (far) dst.x = r.x + r.width - dst.width;
        // For a picture 64 pixels wide at 0.25, a fill from the right takes columns 48 to 64.
        src.w = fw * a;
        if (far) src.x = fw - src.w;
    } else {
        dst.height = r.height * a;
        if (far) dst.y = r.y + r.height - dst.height;
        src.h = fh * a;
        if (!far) src.y = fh - src.h;  // a bottom fill shows the picture's lower rows
    }
    if (t)
        dc.ctx.DrawTexture(t, &src, dc.ToOutput(dst), 0, {}, false, false, tint);
    else
        dc.ctx.FillRect(dc.ToOutput(dst), tint);
}

void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("sprite", sprite);
    f("imageType", type);  // "type" names the component in scene files
    f("preserveAspect", preserveAspect);
    f("border", border);
    f("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
}

}  // namespace Engine
