#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/TestHooks.h"

namespace Engine::Physics2D {
namespace {

using namespace PhysicsInternal;

bool hitTriggers = true;
const bool resetHook = TestHooks::Add([] { hitTriggers = true; });

// An endless cast still needs a finite box to query.
constexpr float LongestCast = 1e4f;

struct Filter {
    int mask;
    float minDepth, maxDepth;

    Collider2D* Accept(const b2Fixture* f) const {
        if (f->IsSensor() && !hitTriggers) return nullptr;
        Collider2D* c = ColliderOf(f);
        if (!c || !c->isActiveAndEnabled()) return nullptr;
        if (!LayerMask(mask).Contains(c->layer())) return nullptr;
        float z = c->depth();
        return z >= minDepth && z <= maxDepth ? c : nullptr;
    }
};

/// Fixtures whose boxes meet `box`, each once (a chain reports one box per edge), in tree order.
/// The broad phase is walked directly, with the callback inlined: the same walk b2World::QueryAABB
/// makes, in the same order, without a virtual call for every fixture found.
class Gatherer {
public:
    Gatherer(const b2BroadPhase& tree, std::vector<b2Fixture*>& found) : tree(tree), found(found) {}
    bool QueryCallback(int32 proxyId) {
        b2Fixture* f = static_cast<b2FixtureProxy*>(tree.GetUserData(proxyId))->fixture;
        // Only a chain has more than one box in the tree; other fixtures come once.
        if (f->GetType() != b2Shape::e_chain || std::find(found.begin(), found.end(), f) == found.end())
            found.push_back(f);
        return true;
    }

private:
    const b2BroadPhase& tree;
    std::vector<b2Fixture*>& found;
};

/// One buffer for every query: a query runs no game code and none runs inside another, and the
/// buffer keeps its room, so queries made every step allocate nothing.
const std::vector<b2Fixture*>& Gather(Vec2 lower, Vec2 upper) {
    static std::vector<b2Fixture*> found = [] {
        std::vector<b2Fixture*> v;
        v.reserve(64);
        return v;
    }();
    found.clear();
    const b2BroadPhase& tree = PhysicsWorld::Get().B2().GetContactManager().m_broadPhase;
    Gatherer g(tree, found);
    b2AABB box;
    box.lowerBound = ToB2(lower);
    box.upperBound = ToB2(upper);
    tree.Query(&g, box);
    return found;
}

/// False when the circle is certainly clear of every child of `f`: the children's exact boxes
/// (skins included) lie farther from the circle than any rounding in the exact test could bridge.
/// Cheap next to that test, and it never rejects what the test would accept.
bool MayTouch(const b2Fixture& f, Vec2 point, float radius) {
    const b2Shape* shape = f.GetShape();
    const b2Transform& xf = f.GetBody()->GetTransform();
    float slack = 1e-3f + 1e-5f * (std::fabs(point.x) + std::fabs(point.y) + radius);
    float reach = radius + slack;
    for (int child = 0; child < shape->GetChildCount(); ++child) {
        b2AABB box;
        shape->ComputeAABB(&box, xf, child);
        float dx = std::max({box.lowerBound.x - point.x, point.x - box.upperBound.x, 0.0f});
        float dy = std::max({box.lowerBound.y - point.y, point.y - box.upperBound.y, 0.0f});
        if (dx <= reach && dy <= reach && dx * dx + dy * dy <= reach * reach) return true;
    }
    return false;
}

/// True when the circle overlaps some child of `f` (Box2D's own overlap test).
bool CircleOverlaps(const b2Fixture& f, Vec2 point, float radius) {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(ToB2(point), 0);
    for (int child = 0; child < f.GetShape()->GetChildCount(); ++child)
        if (b2TestOverlap(&circle, 0, f.GetShape(), child, at, f.GetBody()->GetTransform())) return true;
    return false;
}

/// Nearest-first distance of every child of `f` that the circle overlaps; false when none does.
bool CircleTouches(const b2Fixture& f, Vec2 point, float radius, float& distance) {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(ToB2(point), 0);
    bool any = false;
    for (int child = 0; child < f.GetShape()->GetChildCount(); ++child) {
        if (!b2TestOverlap(&circle, 0, f.GetShape(), child, at, f.GetBody()->GetTransform())) continue;
        float d = PointDistance(point, f, child);
        if (!any || d < distance) distance = d;
        any = true;
    }
    return any;
}

/// The broad phase walked in the same order as Gatherer, each fixture tested as it comes and the
/// walk stopped at the first that is taken: the same first answer without walking the rest.
class FirstTaken {
public:
    FirstTaken(const b2BroadPhase& tree, const Filter& filter, Vec2 point, float radius, const Rigidbody2D* notOnBody,
               const Collider2D* notCollider)
        : tree(tree),
          filter(filter),
          point(point),
          radius(radius),
          notOnBody(notOnBody),
          notCollider(notCollider) {}
    bool QueryCallback(int32 proxyId) {
        // A chain comes once per edge; each time it is tested whole, with the same outcome.
        b2Fixture* f = static_cast<b2FixtureProxy*>(tree.GetUserData(proxyId))->fixture;
        Collider2D* c = filter.Accept(f);
        if (!c || c == notCollider || c->attachedRigidbody() == notOnBody) return true;
        if (!MayTouch(*f, point, radius) || !CircleOverlaps(*f, point, radius)) return true;
        taken = c;
        return false;
    }
    Collider2D* taken = nullptr;

private:
    const b2BroadPhase& tree;
    const Filter& filter;
    Vec2 point;
    float radius;
    const Rigidbody2D* notOnBody;
    const Collider2D* notCollider;
};

struct Cast {
    float fraction = 0;
    Vec2 point, normal;
};

bool CastChild(const b2Fixture& f, int child, Vec2 origin, float radius, Vec2 dir, float dist, Cast& out) {
    const b2Shape* shape = f.GetShape();
    const b2Transform& xf = f.GetBody()->GetTransform();
    if (shape->GetType() == b2Shape::e_circle) {
        // Exact for circles (the general cast stops a skin's width early on them).
        const auto* c = static_cast<const b2CircleShape*>(shape);
        Vec2 centre = FromB2(b2Mul(xf, c->m_p));
        float reach = c->m_radius + radius;
        Vec2 m = origin - centre;
        float along = Vec2::Dot(m, dir);
        float gap = Vec2::Dot(m, m) - reach * reach;
        if (gap <= 0) {
            out = {0, origin, -dir};
            return true;
        }
        float disc = along * along - gap;
        if (along > 0 || disc < 0) return false;
        float t = -along - std::sqrt(disc);
        if (t > dist) return false;
        Vec2 at = origin + dir * t;
        Vec2 n = (at - centre).Normalized();
        out = {dist > 0 ? t / dist : 0, centre + n * c->m_radius, n};
        return true;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform start;
    start.Set(ToB2(origin), 0);
    {
        b2DistanceInput in;
        in.proxyA.Set(shape, child);
        in.proxyB.Set(&circle, 0);
        in.transformA = xf;
        in.transformB = start;
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput d;
        b2Distance(&d, &cache, &in);
        if (d.distance <= 0) {
            out = {0, origin, -dir};
            return true;
        }
    }
    if (!(dist > 0)) return false;
    b2ShapeCastInput in;
    in.proxyA.Set(shape, child);
    in.proxyB.Set(&circle, 0);
    in.transformA = xf;
    in.transformB = start;
    in.translationB = ToB2(dir * dist);
    b2ShapeCastOutput o;
    if (!b2ShapeCast(&o, &in)) return false;
    Vec2 n = FromB2(o.normal);
    Vec2 centre = origin + dir * (dist * o.lambda);
    out = {o.lambda, centre - n * radius, n};  // on the shape's true surface, not its skin
    return true;
}

RaycastHit2D MakeHit(Collider2D* c, const Cast& cast, Vec2 origin, Vec2 dir, float dist) {
    RaycastHit2D hit;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = &c->transform();
    hit.point = cast.point;
    hit.normal = cast.normal;
    hit.fraction = cast.fraction;
    hit.distance = cast.fraction * dist;
    hit.centroid = origin + dir * hit.distance;
    return hit;
}

/// The nearest hit on each collider along the cast, in query order, into `hits`.
void CastCircle(Vec2 origin, float radius, Vec2 direction, float distance, const Filter& filter,
                std::vector<RaycastHit2D>& hits) {
    Vec2 dir = direction.Normalized();
    float dist = std::isinf(distance) ? LongestCast : std::max(distance, 0.0f);
    if (dir.SqrLength() == 0) dist = 0;
    radius = std::max(radius, 0.0f);
    Vec2 end = origin + dir * dist;
    Vec2 lower{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
    Vec2 upper{std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
    hits.clear();
    for (b2Fixture* f : Gather(lower, upper)) {
        Collider2D* c = filter.Accept(f);
        if (!c) continue;
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            Cast cast;
            if (!CastChild(*f, child, origin, radius, dir, dist, cast)) continue;
            auto same = std::find_if(hits.begin(), hits.end(), [c](auto& h) { return h.collider == c; });
            if (same == hits.end())
                hits.push_back(MakeHit(c, cast, origin, dir, dist));
            else if (cast.fraction < same->fraction)
                *same = MakeHit(c, cast, origin, dir, dist);
        }
    }
}

class RayCallback final : public b2RayCastCallback {
public:
    explicit RayCallback(const Filter& filter) : filter(filter) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = filter.Accept(f);
        if (!c) return -1;  // look past it
        collider = c;
        cast = {fraction, FromB2(point), FromB2(normal)};
        return fraction;  // only nearer hits from now on
    }
    const Filter& filter;
    Collider2D* collider = nullptr;
    Cast cast;
};

}  // namespace

bool QueriesHitTriggers() { return hitTriggers; }
void SetQueriesHitTriggers(bool value) { hitTriggers = value; }

Vec2 Gravity() { return PhysicsWorld::Get().Gravity(); }
void SetGravity(Vec2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }

Collider2D* OverlapCircle(Vec2 point, float radius, int layerMask, float minDepth, float maxDepth) {
    Filter filter{layerMask, minDepth, maxDepth};
    radius = std::max(radius, 0.0f);
    Collider2D* best = nullptr;
    float bestDistance = 0;
    for (b2Fixture* f : Gather(point - Vec2{radius, radius}, point + Vec2{radius, radius})) {
        Collider2D* c = filter.Accept(f);
        float d;
        if (!c || !MayTouch(*f, point, radius) || !CircleTouches(*f, point, radius, d)) continue;
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, int layerMask, float minDepth, float maxDepth) {
    std::vector<Collider2D*> out;
    OverlapCircleNonAlloc(point, radius, out, layerMask, minDepth, maxDepth);
    return out;
}

void OverlapCircleNonAlloc(Vec2 point, float radius, std::vector<Collider2D*>& out, int layerMask, float minDepth,
                           float maxDepth) {
    Filter filter{layerMask, minDepth, maxDepth};
    radius = std::max(radius, 0.0f);
    out.clear();
    for (b2Fixture* f : Gather(point - Vec2{radius, radius}, point + Vec2{radius, radius})) {
        Collider2D* c = filter.Accept(f);
        if (!c || std::find(out.begin(), out.end(), c) != out.end() || !MayTouch(*f, point, radius) ||
            !CircleOverlaps(*f, point, radius))
            continue;
        out.push_back(c);
    }
}

Collider2D* OverlapCircleFirstExcept(Vec2 point, float radius, const Rigidbody2D* notOnBody,
                                     const Collider2D* notCollider, int layerMask, float minDepth, float maxDepth) {
    Filter filter{layerMask, minDepth, maxDepth};
    radius = std::max(radius, 0.0f);
    const b2BroadPhase& tree = PhysicsWorld::Get().B2().GetContactManager().m_broadPhase;
    FirstTaken first(tree, filter, point, radius, notOnBody, notCollider);
    b2AABB box;
    box.lowerBound = ToB2(point - Vec2{radius, radius});
    box.upperBound = ToB2(point + Vec2{radius, radius});
    tree.Query(&first, box);
    return first.taken;
}

Collider2D* OverlapPoint(Vec2 point, int layerMask, float minDepth, float maxDepth) {
    Filter filter{layerMask, minDepth, maxDepth};
    for (b2Fixture* f : Gather(point, point))
        if (Collider2D* c = filter.Accept(f); c && f->TestPoint(ToB2(point))) return c;
    return nullptr;
}

RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask, float minDepth,
                        float maxDepth) {
    static std::vector<RaycastHit2D> hits;  // kept: a cast every step allocates nothing
    CastCircle(origin, radius, direction, distance, {layerMask, minDepth, maxDepth}, hits);
    auto nearest = std::min_element(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    return nearest == hits.end() ? RaycastHit2D{} : *nearest;
}

std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask,
                                        float minDepth, float maxDepth) {
    std::vector<RaycastHit2D> hits;
    CastCircle(origin, radius, direction, distance, {layerMask, minDepth, maxDepth}, hits);
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    return hits;
}

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask, float minDepth, float maxDepth) {
    Vec2 dir = direction.Normalized();
    float dist = std::isinf(distance) ? LongestCast : distance;
    if (dir.SqrLength() == 0 || !(dist > 0)) return {};
    Filter filter{layerMask, minDepth, maxDepth};
    RayCallback callback(filter);
    PhysicsWorld::Get().B2().RayCast(&callback, ToB2(origin), ToB2(origin + dir * dist));
    if (!callback.collider) return {};
    return MakeHit(callback.collider, callback.cast, origin, dir, dist);
}

}  // namespace Engine::Physics2D
