/*
 * Turns Box2D's per-fixture contact callbacks into one begin and one end event per pair of
 * colliders. A collider can own several fixtures, so each touching pair is kept in a sorted vector
 * with a count of its fixture contacts. BeginContact raises the count and EndContact lowers it,
 * and an event is queued only when a pair enters or leaves the vector. Touching searches the same
 * vector.
 */
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace Engine::PhysicsInternal {
namespace {
// The index fills the high half: index 3, generation 1 gives 0x300000001. A reused index with a
// new generation therefore makes a different key.
uint64_t Bits(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
}  // namespace

// Puts the smaller id first, so (a, b) and (b, a) find the same entry.
ContactRecorder::Key ContactRecorder::KeyOf(ObjectId a, ObjectId b) {
    uint64_t x = Bits(a), y = Bits(b);
    return x < y ? Key{x, y} : Key{y, x};
}

std::vector<std::pair<ContactRecorder::Key, int>>::iterator ContactRecorder::Lower(const Key& key) {
    return std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& p, const Key& k) { return p.first < k; });
}

bool ContactRecorder::Touching(ObjectId a, ObjectId b) const {
    Key key = KeyOf(a, b);
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& p, const Key& k) { return p.first < k; });
    return it != pairs.end() && it->first == key;
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Two trigger areas do not report each other.
    if (fa->IsSensor() && fb->IsSensor()) return;
    ObjectId a = ColliderIdOf(fa), b = ColliderIdOf(fb);
    if (!a || !b || a == b) return;
    Key key = KeyOf(a, b);
    auto found = Lower(key);
    if (found != pairs.end() && found->first == key) {
        ++found->second;
        return;
    }
    // Inserting at the lower bound keeps the vector sorted, which every binary search here relies
    // on.
    pairs.insert(found, {key, 1});

    ContactEvent e;
    e.begin = true;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = a;
    e.b = b;
    // Fallback point for the velocities, used when there is no manifold point, as with triggers.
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
    Key key = KeyOf(a, b);
    auto it = Lower(key);
    if (it == pairs.end() || it->first != key) return;
    // With two fixture contacts the first end leaves 1 and reports nothing; the second reaches 0
    // and sends the event.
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
