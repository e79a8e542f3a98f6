/*
 * Checks, measures and adjusts what passes between the engine and Box2D. The two Problem functions
 * return the text of the first problem met, or null, so data can be tested before Box2D sees it.
 * The distance helpers share one b2Distance query, then correct for circles, whose core is only a
 * centre point. LayerFilter and LayerContactFilter work as a pair: one stores a layer index in the
 * filter data, the other reads it back to consult the collision matrix.
 */
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cstring>

#include "engine/physics/Physics.h"

namespace Engine::PhysicsInternal {

const char* BodyDefProblem(const b2BodyDef& def) {
    if (!InWorld(def.position)) return "position is not finite or outside the world";
    // NaN compares false, so a limit alone would let it through; isfinite has to stand beside it.
    if (!std::isfinite(def.angle) || std::fabs(def.angle) > 1.0e6f) return "angle is not finite";
    if (!SaneSpeed(def.linearVelocity) || !SaneSpeed(def.angularVelocity)) return "velocity is not finite or too high";
    if (!std::isfinite(def.linearDamping) || def.linearDamping < 0 || !std::isfinite(def.angularDamping) ||
        def.angularDamping < 0)
        return "damping is negative or not finite";
    if (!std::isfinite(def.gravityScale) || std::fabs(def.gravityScale) > 1.0e4f) return "gravity scale is not finite";
    return nullptr;
}

const char* ShapesProblem(const std::vector<ColliderShape>& shapes, const ShapeFrame& frame) {
    if (!InWorld(frame.position.x) || !InWorld(frame.position.y) || !std::isfinite(frame.rotation) ||
        !InWorld(frame.scale.x) || !InWorld(frame.scale.y))
        return "placement is not finite or outside the world";
    for (const ColliderShape& s : shapes) {
        if (!InWorld(s.center.x) || !InWorld(s.center.y)) return "centre is not finite or outside the world";
        if (!InWorld(s.radius)) return "size is not finite or outside the world";
        // Checked before and after placement, since values within bounds can multiply out of them:
        // x = 10000 under scale 1000 lands at 10000000, past WorldBound.
        for (Vec2 q : s.points)
            if (!InWorld(q.x) || !InWorld(q.y) || !InWorld(frame.Apply(q).x) || !InWorld(frame.Apply(q).y))
                return "a point is not finite or outside the world";
        if (!InWorld(frame.Apply(s.center).x) || !InWorld(frame.Apply(s.center).y))
            return "centre is outside the world";
    }
    return nullptr;
}

Collider2D* ColliderOf(const b2Fixture* f) {
    // Only colliders put their ids into fixtures; the generation check rejects freed ones.
    Object* o = Object::Find(ColliderIdOf(f));
    return o ? static_cast<Collider2D*>(o) : nullptr;
}

namespace {
/// Box2D's distance from a point to one child of a fixture, without the shapes' skins.
b2DistanceOutput FromPoint(Vec2 point, const b2Fixture& fixture, int child) {
    b2CircleShape dot;
    dot.m_radius = 0;
    b2DistanceInput in;
    in.proxyA.Set(&dot, 0);
    in.proxyB.Set(fixture.GetShape(), child);
    in.transformA.Set(ToB2(point), 0);
    in.transformB = fixture.GetBody()->GetTransform();
    in.useRadii = false;
    b2SimplexCache cache;
    // A zero count tells b2Distance that there is no earlier simplex to start from.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out;
}
}  // namespace

float PointDistance(Vec2 point, const b2Fixture& fixture, int child) {
    // Measured to the true surface: Box2D's polygon skin is left out, a circle's radius is not.
    float d = FromPoint(point, fixture, child).distance;
    // A centre 3 away with radius 1 gives 2; a centre 0.5 away gives -0.5, which becomes 0 below.
    if (fixture.GetShape()->GetType() == b2Shape::e_circle) d -= fixture.GetShape()->m_radius;
    return d > 0 ? d : 0;
}

Vec2 PointClosest(Vec2 point, const b2Fixture& fixture, int child, float& distance) {
    b2DistanceOutput out = FromPoint(point, fixture, child);
    Vec2 at = FromB2(out.pointB);
    distance = out.distance;
    if (fixture.GetShape()->GetType() == b2Shape::e_circle && out.distance > 0) {
        // The circle's core is its centre: step out to its rim.
        float r = fixture.GetShape()->m_radius;
        Vec2 toPoint = point - at;
        // From 3 away with radius 1, the step covers a third of the way and ends on the rim, 1
        // from the centre. The min keeps it from passing the point.
        at = at + toPoint * (std::min(r, out.distance) / out.distance);
        distance = out.distance - r;
    }
    return at;
}

b2Filter LayerFilter(int layer) {
    b2Filter f;
    // Stores the index itself, not a bit: layer 5 is 5, as 16 bits cannot hold 32 flags. Box2D's
    // default filter would misread it, so the world needs LayerContactFilter.
    f.categoryBits = static_cast<uint16>(std::clamp(layer, 0, Physics::LayerCount - 1));
    f.maskBits = 0xFFFF;
    f.groupIndex = 0;
    return f;
}

void ApplyMass(b2Body& body, bool useAutoMass, float mass) {
    // Starts again from the densities, so an earlier explicit mass is not scaled twice.
    body.ResetMassData();
    if (useAutoMass || body.GetType() != b2_dynamicBody || !(mass > 0)) return;
    b2MassData md;
    body.GetMassData(&md);
    if (!(md.mass > 0)) return;
    float scale = mass / md.mass;
    float offCenter = b2Dot(md.center, md.center);
    float centralInertia = md.I - md.mass * offCenter;
    // Box2D's inertia is about the body origin, so only the part about the centre of mass scales.
    // Mass 2, I 5 and squared offset 1 leave 3; a target mass of 4 gives 3 * 2 + 4 * 1 = 10.
    md.I = centralInertia > 0 ? centralInertia * scale + mass * offCenter : 0;
    md.mass = mass;
    body.SetMassData(&md);
}

uint64_t HashBodies(const b2World& world) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](float value) {
        unsigned char bytes[sizeof value];
        // Hashing raw bits makes the smallest drift show; even 0 and -0 differ.
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        mix(b->GetPosition().x);
        mix(b->GetPosition().y);
        mix(b->GetAngle());
    }
    return h;
}

bool LayerContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // Box2D asks only when it filters a pair, so existing contacts need refiltering after a matrix
    // change.
    return !Physics::GetIgnoreLayerCollision(LayerOf(fixtureA), LayerOf(fixtureB));
}

}  // namespace Engine::PhysicsInternal
