// Collider shapes to Box2D fixtures: scaling into the body frame, convex splitting of polygons and
// two-sided chains.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace Engine::PhysicsInternal {
namespace {

using Points = std::vector<Vec2>;

// Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace formula, positive for counter-clockwise outlines. The square (0,0), (1,0), (1,1), (0,1)
// sums to 2 and returns 1.
float SignedArea(const Points& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

/// Drops points closer than Box2D's slop to the previous one (and a closing duplicate).
Points Weld(const Points& in, bool closed) {
    constexpr float minDistance = b2_linearSlop;
    Points out;
    for (Vec2 p : in)
        if (out.empty() || (p - out.back()).SqrLength() > minDistance * minDistance) out.push_back(p);
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= minDistance * minDistance) out.pop_back();
    return out;
}

// Expects counter-clockwise order: one right turn makes it false, while collinear corners pass.
bool IsConvex(const Points& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) < 0) return false;
    return true;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so a vertex that merely
// touches an ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// A usable Box2D polygon: enough area that its hull keeps three vertices.
bool Solid(const Points& p) {
    constexpr float minArea = b2_linearSlop * b2_linearSlop;
    return p.size() >= 3 && std::fabs(SignedArea(p)) > minArea;
}

/// Ear clipping of a simple counter-clockwise polygon into triangles.
std::vector<Points> Triangulate(const Points& p) {
    std::vector<Points> out;
    std::vector<size_t> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // Each pass removes one index or leaves the loop, so it ends. The L (0,0), (2,0), (2,1),
    // (1,1), (1,2), (0,2) takes three clips, and the three corners left over make the fourth
    // triangle.
    while (idx.size() > 3) {
        bool clipped = false;
        size_t m = idx.size();
        for (size_t i = 0; i < m && !clipped; ++i) {
            Vec2 a = p[idx[(i + m - 1) % m]], b = p[idx[i]], c = p[idx[(i + 1) % m]];
            float turn = Cross(b - a, c - b);
            if (std::fabs(turn) < 1e-9f) {  // collinear: the middle point adds nothing
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex corner
            bool blocked = false;
            for (size_t k = 0; k < m && !blocked; ++k) {
                // The ear's own corners lie on its edges, and InTriangle would count them as
                // blocking.
                if (k == i || k == (i + 1) % m || k == (i + m - 1) % m) continue;
                blocked = InTriangle(p[idx[k]], a, b, c);
            }
            if (blocked) continue;
            out.push_back({a, b, c});
            // Removing b joins a to c. The next pass starts again with the shorter outline,
            // because neighbours and turns have changed.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) break;  // self-intersecting outline: keep what was found
    }
    if (idx.size() == 3) out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    return out;
}

// Returns pieces that Box2D accepts as polygons, or none when the welded outline has fewer than
// three points or almost no area.
std::vector<Points> ConvexPieces(const Points& outline) {
    Points p = Weld(outline, true);
    if (!Solid(p)) return {};
    // IsConvex and Triangulate both read a left turn as convex, so a clockwise outline must be
    // reversed first.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    // A convex outline with more vertices than Box2D allows is split into triangles as well.
    if (IsConvex(p) && p.size() <= b2_maxPolygonVertices) return {p};
    std::vector<Points> pieces;
    for (Points& t : Triangulate(p))
        if (Solid(t)) pieces.push_back(std::move(t));
    return pieces;
}

std::vector<b2Vec2> ToB2(const Points& p) {
    std::vector<b2Vec2> v;
    v.reserve(p.size());
    for (Vec2 q : p) v.push_back({q.x, q.y});
    return v;
}

}  // namespace

// Appends the new fixtures to out. One shape may add several: a polygon one per convex piece, a
// chain two, and a degenerate shape none. All of them share the material, layer filter and user
// data set up in def.
void CreateFixtures(b2Body& body, const std::vector<ColliderShape>& shapes, const ShapeFrame& frame,
                    const ColliderMaterial& material, int layer, UserBits userData, std::vector<b2Fixture*>& out) {
    b2FixtureDef def;
    def.density = material.density;
    def.friction = material.friction;
    def.restitution = material.bounciness;
    def.isSensor = material.isTrigger;
    def.filter = LayerFilter(layer);
    def.userData.pointer = userData;
    // Box2D clones the shape in CreateFixture, so the local shape objects below may go out of
    // scope afterwards.
    auto add = [&](const b2Shape& shape) {
        def.shape = &shape;
        out.push_back(body.CreateFixture(&def));
    };
    // A Box2D circle cannot become an ellipse, so the larger axis wins: scale (2, -3) multiplies
    // radii by 3.
    float radiusScale = std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));

    for (const ColliderShape& s : shapes) {
        switch (s.kind) {
            case ColliderShape::Kind::Circle: {
                float r = s.radius * radiusScale;
                // Written as a negation so that a NaN radius is skipped along with zero and
                // negative ones.
                if (!(r > 0)) break;
                b2CircleShape circle;
                circle.m_p = PhysicsInternal::ToB2(frame.Apply(s.center));
                circle.m_radius = r;
                add(circle);
                break;
            }
            case ColliderShape::Kind::Polygon: {
                Points p;
                // Scaling comes before splitting, so welding, winding and area are judged on the
                // final body-space outline.
                for (Vec2 v : s.points) p.push_back(frame.Apply(v));
                for (const Points& piece : ConvexPieces(p)) {
                    std::vector<b2Vec2> v = ToB2(piece);
                    b2PolygonShape poly;
                    poly.Set(v.data(), static_cast<int32>(v.size()));
                    add(poly);
                }
                break;
            }
            case ColliderShape::Kind::Chain: {
                Points p;
                for (Vec2 v : s.points) p.push_back(frame.Apply(v));
                p = Weld(p, s.loop);
                // A loop needs three distinct points; if welding leaves two, it becomes an open
                // chain.
                bool loop = s.loop && p.size() >= 3;
                if (p.size() < 2) break;
                // Box2D chains collide on one side only; a second chain in reverse makes it two-sided.
                for (int pass = 0; pass < 2; ++pass) {
                    std::vector<b2Vec2> v = ToB2(p);
                    b2ChainShape chain;
                    if (loop) {
                        chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
                    } else {
                        // Ghost vertices continue the end segments straight on: for (0,0), (1,0)
                        // they are (-1,0) and (2,0). They are computed in each pass, since
                        // reversing swaps the ends.
                        b2Vec2 prev = 2.0f * v.front() - v[1];
                        b2Vec2 next = 2.0f * v.back() - v[v.size() - 2];
                        chain.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
                    }
                    add(chain);
                    std::reverse(p.begin(), p.end());
                }
                break;
            }
        }
    }
}

}  // namespace Engine::PhysicsInternal
