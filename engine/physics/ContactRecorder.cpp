#include "engine/physics/PhysicsInternal.h"

namespace Engine::PhysicsInternal {
namespace {
uint64_t Bits(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
}  // namespace

ContactRecorder::Key ContactRecorder::KeyOf(ObjectId a, ObjectId b) {
    uint64_t x = Bits(a), y = Bits(b);
    return x < y ? Key{x, y} : Key{y, x};
}

bool ContactRecorder::Touching(ObjectId a, ObjectId b) const { return pairs.count(KeyOf(a, b)) != 0; }

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Two trigger areas do not report each other.
    if (fa->IsSensor() && fb->IsSensor()) return;
    ObjectId a = ColliderIdOf(fa), b = ColliderIdOf(fb);
    if (!a || !b || a == b) return;
    if (pairs[KeyOf(a, b)]++ > 0) return;

    ContactEvent e;
    e.begin = true;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = a;
    e.b = b;
    b2Vec2 at = 0.5f * (fa->GetBody()->GetWorldCenter() + fb->GetBody()->GetWorldCenter());
    if (!e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount && i < 2; ++i) e.points[i] = FromB2(wm.points[i]);
        e.normal = FromB2(wm.normal);
        if (e.pointCount > 0) at = wm.points[0];
    }
    e.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
    events.push_back(e);
}

void ContactRecorder::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (fa->IsSensor() && fb->IsSensor()) return;
    ObjectId a = ColliderIdOf(fa), b = ColliderIdOf(fb);
    auto it = pairs.find(KeyOf(a, b));
    if (it == pairs.end()) return;
    if (--it->second > 0) return;
    pairs.erase(it);

    ContactEvent e;
    e.begin = false;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = a;
    e.b = b;
    b2Vec2 at = 0.5f * (fa->GetBody()->GetWorldCenter() + fb->GetBody()->GetWorldCenter());
    e.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
    events.push_back(e);
}

}  // namespace Engine::PhysicsInternal
