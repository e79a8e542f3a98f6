/*
 * Turns outlines and polylines into triangle lists. Filled shapes take two steps: Triangulate
 * clips ears off an outline and returns index triples, and CutAlongTiles takes such triples and
 * splits them at tile lines through ClipHalf, so texture coordinates stay in 0..1. Strokes take a
 * separate path, where AppendStroke makes two vertices per kept point and two triangles per
 * segment. The corner tests rest on the sign of Cross and need counter-clockwise order, which
 * Triangulate sets up first with SignedArea2. CutAlongTiles and AppendStroke add to the caller's
 * lists without clearing them.
 */
#include "engine/render/Geometry2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/KeptList.h"

namespace Engine::Geometry2D {
namespace {
// Positive when b points counter-clockwise from a, negative when clockwise, zero when parallel:
// (1,0) and (0,1) give 1.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// With a clockwise triangle the signs flip and inner points are reported as outside, so callers
// must pass the corners counter-clockwise.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Sutherland-Hodgman against one axis-aligned half plane.
std::vector<Vec2> ClipHalf(const std::vector<Vec2>& poly, int axis, float limit, bool keepBelow) {
    // Walks the edges in order and keeps the winding. One cut can add a corner: a triangle that
    // loses one tip comes back with four points. An empty polygon stays empty.
    std::vector<Vec2> out;
    size_t n = poly.size();
    auto coord = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        // One end is inside and the other is not, so their coordinates differ and the division
        // below cannot be by zero.
        if (ina != inb) {
            // Neighbouring triangles meet this edge from opposite ends; working from the same
            // end gives them bit-identical points, so the rasteriser leaves no crack between them.
            bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
            Vec2 p = swap ? b : a, q = swap ? a : b;
            float t = (limit - coord(p)) / (coord(q) - coord(p));
            // The cut coordinate is then overwritten with the exact limit, because the
            // interpolation may round to a value just beside the line.
            Vec2 hit = p + (q - p) * t;
            (axis == 0 ? hit.x : hit.y) = limit;
            out.push_back(hit);
        }
    }
    return out;
}
}  // namespace

// Shoelace sum over the edges, the last one leading back to the first point. The unit square
// (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its area of 1.
float SignedArea2(const std::vector<Vec2>& poly) {
    float sum = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) sum += Cross(poly[i], poly[(i + 1) % n]);
    return sum;
}

// Ear clipping on a ring of indices: points are taken out of the ring, not out of the polygon, so
// the result refers to the caller's numbering. For a counter-clockwise square 0, 1, 2, 3 the first
// ear is {3, 0, 1}, and the remaining ring gives {1, 2, 3}.
std::vector<int> Triangulate(const std::vector<Vec2>& polygon) {
    std::vector<int> out;
    std::vector<int> ring;
    for (int i = 0; i < static_cast<int>(polygon.size()); ++i)
        if (ring.empty() || !(polygon[static_cast<size_t>(ring.back())] == polygon[static_cast<size_t>(i)]))
            ring.push_back(i);
    // An outline that repeats its first point at the end would otherwise leave an edge of zero
    // length.
    while (ring.size() > 1 && polygon[static_cast<size_t>(ring.front())] == polygon[static_cast<size_t>(ring.back())])
        ring.pop_back();
    if (ring.size() < 3) return out;
    std::vector<Vec2> pts;
    for (int i : ring) pts.push_back(polygon[static_cast<size_t>(i)]);
    // Reversing the ring makes the turn signs below valid for clockwise input too; the triangles
    // then come out counter-clockwise for either winding.
    if (SignedArea2(pts) < 0) std::reverse(ring.begin(), ring.end());

    auto at = [&](int index) { return polygon[static_cast<size_t>(index)]; };
    const float eps = 1e-9f;
    size_t cursor = 0;
    // Each pass removes exactly one index, whether as a collinear point, an ear or a forced
    // corner, so the loop ends.
    while (ring.size() > 3) {
        size_t m = ring.size();
        bool clipped = false;
        // The search starts at the cursor, where the last cut was made, and stops at the first
        // corner it can remove.
        for (size_t k = 0; k < m && !clipped; ++k) {
            size_t i = (cursor + k) % m;
            int ip = ring[(i + m - 1) % m], ic = ring[i], in = ring[(i + 1) % m];
            Vec2 a = at(ip), b = at(ic), c = at(in);
            float turn = Cross(b - a, c - b);
            if (std::fabs(turn) <= eps) {  // collinear: drop the middle point, no triangle
                ring.erase(ring.begin() + static_cast<long>(i));
                // After the erase, position i holds the point that followed the removed one. If
                // the removed one was last, the check at the end of the pass wraps the cursor to
                // 0.
                cursor = i;
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool empty = true;
            for (int other : ring) {
                if (other == ip || other == ic || other == in) continue;
                Vec2 p = at(other);
                // Different indices may share a position, as where an outline touches itself.
                // InTriangle counts edges as inside, so such a twin of a corner would block the
                // ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            // A convex corner with no other ring point in its triangle is an ear: cutting it off
            // leaves a smaller ring for the next pass.
            out.insert(out.end(), {ip, ic, in});
            ring.erase(ring.begin() + static_cast<long>(i));
            cursor = i;
            clipped = true;
        }
        if (!clipped) {
            // Not a simple polygon: clip the most convex corner so something still fills.
            size_t best = 0;
            float bestTurn = -1e30f;
            for (size_t i = 0; i < m; ++i) {
                Vec2 a = at(ring[(i + m - 1) % m]), b = at(ring[i]), c = at(ring[(i + 1) % m]);
                float turn = Cross(b - a, c - b);
                if (turn > bestTurn) {
                    bestTurn = turn;
                    best = i;
                }
            }
            out.insert(out.end(), {ring[(best + m - 1) % m], ring[best], ring[(best + 1) % m]});
            ring.erase(ring.begin() + static_cast<long>(best));
            cursor = best;
        }
        if (cursor >= ring.size()) cursor = 0;
    }
    // Three indices are left and form the last triangle, unless they lie on one line.
    Vec2 a = at(ring[0]), b = at(ring[1]), c = at(ring[2]);
    if (std::fabs(Cross(b - a, c - b)) > eps) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

void CutAlongTiles(const std::vector<Vec2>& points, const std::vector<int>& triangles, Vec2 tile,
                   std::vector<Vec2>& outPoints, std::vector<Vec2>& outUv) {
    // The size is a divisor below, so a zero or negative tile adds nothing.
    if (tile.x <= 0 || tile.y <= 0) return;
    // Triples are read whole; one or two left-over indices at the end are ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::vector<Vec2> tri{points[static_cast<size_t>(triangles[t])], points[static_cast<size_t>(triangles[t + 1])],
                              points[static_cast<size_t>(triangles[t + 2])]};
        float minX = std::min({tri[0].x, tri[1].x, tri[2].x}), maxX = std::max({tri[0].x, tri[1].x, tri[2].x});
        float minY = std::min({tri[0].y, tri[1].y, tri[2].y}), maxY = std::max({tri[0].y, tri[1].y, tri[2].y});
        // floor, not a plain cast, picks the right cell left of the origin: with a tile 2 wide, x
        // = -0.5 gives floor(-0.25) = -1, the cell from -2 to 0, where a cast would give 0.
        int cx0 = static_cast<int>(std::floor(minX / tile.x)), cx1 = static_cast<int>(std::floor(maxX / tile.x));
        int cy0 = static_cast<int>(std::floor(minY / tile.y)), cy1 = static_cast<int>(std::floor(maxY / tile.y));
        for (int cy = cy0; cy <= cy1; ++cy) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                float x0 = static_cast<float>(cx) * tile.x, y0 = static_cast<float>(cy) * tile.y;
                std::vector<Vec2> piece = tri;
                // Four cuts, left, right, bottom and top, leave the part of the triangle inside
                // this cell. Fewer than three points means that nothing of it is there.
                piece = ClipHalf(piece, 0, x0, false);
                piece = ClipHalf(piece, 0, x0 + tile.x, true);
                piece = ClipHalf(piece, 1, y0, false);
                piece = ClipHalf(piece, 1, y0 + tile.y, true);
                if (piece.size() < 3) continue;
                // Coordinates are taken from this cell's own corner, so a point on a shared line
                // gets u = 1 in the left cell and 0 in the right one. With tile (2,2), point (3,
                // 0.5) in cell (1,0) gives u = 0.5 and v = 1 - 0.25 = 0.75. The clamp takes off
                // rounding beyond 0..1.
                auto uv = [&](Vec2 p) { return Vec2{Clamp01((p.x - x0) / tile.x), Clamp01(1 - (p.y - y0) / tile.y)}; };
                // A fan around the centre: SDL's software renderer draws a pair of triangles that
                // forms an axis-aligned rectangle as a blit, rounded differently from triangles,
                // which would leave cracks along tile lines.
                Vec2 centre;
                // A triangle cut by half planes stays convex, so the mean of its corners lies
                // within it and the fan does not fold over.
                for (Vec2 p : piece) centre += p;
                centre = centre / static_cast<float>(piece.size());
                for (size_t k = 0; k < piece.size(); ++k)
                    for (Vec2 p : {centre, piece[k], piece[(k + 1) % piece.size()]}) {
                        // Points and coordinates are pushed in pairs, so both lists keep matching
                        // positions. A four-cornered piece adds four triangles, twelve entries.
                        outPoints.push_back(p);
                        outUv.push_back(uv(p));
                    }
            }
        }
    }
}

void AppendStroke(const std::vector<Vec2>& inPoints, const std::vector<float>& inWidths,
                  const std::vector<Rgba8>& inColors, bool closed, std::vector<Vertex>& vertices,
                  std::vector<int>& indices) {
    // Scratch lists with the room of earlier strokes: a drawn frame makes no heap block.
    KeptList<Vec2> keptPoints, keptNormals;
    KeptList<float> keptWidths;
    KeptList<Rgba8> keptColors;
    std::vector<Vec2>& p = keptPoints.list;
    std::vector<float>& w = keptWidths.list;
    std::vector<Rgba8>& c = keptColors.list;
    for (size_t i = 0; i < inPoints.size(); ++i) {
        // Points within 0.001 of the last kept one are dropped with their width and colour, since
        // such a short segment gives no dependable direction. The three lists stay in step.
        if (!p.empty() && (inPoints[i] - p.back()).SqrLength() < 1e-6f) continue;
        p.push_back(inPoints[i]);
        // A short list repeats its last entry for the remaining points; an empty one means width
        // 1, or the default colour on the next line.
        w.push_back(i < inWidths.size() ? inWidths[i] : (inWidths.empty() ? 1.0f : inWidths.back()));
        c.push_back(i < inColors.size() ? inColors[i] : (inColors.empty() ? Rgba8{} : inColors.back()));
    }
    // A closed line that ends on its first point would have a closing segment of no length.
    if (closed && p.size() > 2 && (p.front() - p.back()).SqrLength() < 1e-6f) {
        p.pop_back();
        w.pop_back();
        c.pop_back();
    }
    size_t m = p.size();
    if (m < 2) return;
    // Two points have one segment between them; closing it would draw the same segment twice.
    if (m < 3) closed = false;
    size_t segments = closed ? m : m - 1;
    std::vector<Vec2>& normals = keptNormals.list;
    normals.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
        // The direction turned a quarter counter-clockwise: a segment along (1,0) gets the normal
        // (0,1).
        Vec2 d = (p[(i + 1) % m] - p[i]).Normalized();
        normals[i] = {-d.y, d.x};
    }
    // The list may already hold other meshes, so the new indices are counted from its present
    // size.
    int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < m; ++i) {
        Vec2 n;
        float stretch = 1;
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < m;
        if (hasPrev && hasNext) {
            // On a closed line point 0 takes the closing segment as its previous one, by way of
            // the modulo.
            Vec2 a = normals[(i + segments - 1) % segments], b = normals[i % segments];
            n = (a + b).Normalized();
            // Where the line doubles straight back the two normals cancel out. The next segment's
            // normal stands in, and the stretch becomes 1.
            if (n.SqrLength() == 0) n = b;
            // The offset along the averaged normal must grow to keep the segments' full width: at
            // a right angle the dot product is 0.707 and the stretch 1.414. The floor of 0.5 stops
            // sharp corners from shooting out in long spikes.
            stretch = 1.0f / std::max(Vec2::Dot(n, b), 0.5f);  // mitre, limited to twice the width
        } else {
            // The ends of an open line use their single segment's normal, which cuts them off
            // square.
            n = hasNext ? normals[i] : normals[segments - 1];
        }
        Vec2 off = n * (0.5f * w[i] * stretch);
        Vertex left{p[i].x + off.x, p[i].y + off.y, c[i], 0, 0};
        Vertex right{p[i].x - off.x, p[i].y - off.y, c[i], 0, 0};
        vertices.push_back(left);
        vertices.push_back(right);
    }
    for (size_t i = 0; i < segments; ++i) {
        // Point i owns vertices 2i (left) and 2i + 1 (right) after the base. The modulo joins a
        // closed line to its start: with three points and base 0, segment 2 gives a = 4, b = 0 and
        // the triangles 4, 5, 0 and 0, 5, 1.
        int a = base + static_cast<int>(2 * i), b = base + static_cast<int>(2 * ((i + 1) % m));
        indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
}

}  // namespace Engine::Geometry2D
