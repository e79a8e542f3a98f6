/*
 * Turns the contacts Box2D currently holds into forces on the touching bodies. While enabled, the
 * component is registered with PhysicsWorld; ApplyForces first gathers the distinct bodies from
 * the contact lists of its own colliders' bodies, then pushes and slows each one. Box2D only
 * accumulates these forces and uses them in its next step, so the call has to come before that
 * step. The collider list is kept between calls and rebuilt when the lifecycle counters change.
 */
#include "engine/physics/AreaEffector2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Changes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
using namespace PhysicsInternal;
const Registrar<AreaEffector2D> registrar("AreaEffector2D");
}  // namespace

void AreaEffector2D::OnEnable() { PhysicsWorld::Get().Add(*this); }

// Clears the count as well, so BodiesAffected does not go on reporting the last step's bodies
// while disabled.
void AreaEffector2D::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
    affected = 0;
}

void AreaEffector2D::ApplyForces() {
    // Bodies in contact order, each once. Nothing below runs game code, so one buffer serves
    // every effector and keeps its room between steps (room for a crowd from the start).
    static std::vector<b2Body*> bodies = [] {
        std::vector<b2Body*> v;
        v.reserve(64);
        return v;
    }();
    bodies.clear();
    // `ownColliders` holds raw pointers, so it must be rebuilt before use once objects have been
    // freed. Both counters start with all bits set, so the first call builds the list.
    if (collidersVersion != Lifecycle::Version() || collidersFrees != ObjectsFreed()) {
        // Enabling, disabling, adding or destroying a component moves the version.
        collidersVersion = Lifecycle::Version();
        collidersFrees = ObjectsFreed();
        ownColliders.clear();
        for (auto& component : gameObject().Components())
            if (auto* c = dynamic_cast<Collider2D*>(component.get())) ownColliders.push_back(c);
    }
    for (Collider2D* c : ownColliders) {
        // The cached list includes disabled colliders, so their state is tested here on each call.
        if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        for (b2Fixture* mine : c->Fixtures()) {
            for (b2ContactEdge* e = mine->GetBody()->GetContactList(); e; e = e->next) {
                b2Contact* contact = e->contact;
                if (!contact->IsTouching() || !contact->IsEnabled()) continue;
                // The contact list belongs to the whole body, so it also holds contacts of its
                // other fixtures; those match neither side and give null.
                b2Fixture* other = contact->GetFixtureA() == mine   ? contact->GetFixtureB()
                                   : contact->GetFixtureB() == mine ? contact->GetFixtureA()
                                                                    : nullptr;
                if (!other || other->IsSensor()) continue;
                b2Body* body = other->GetBody();
                if (body->GetType() != b2_dynamicBody) continue;
                // Tested per fixture: a body turned down through one collider can still be added
                // through another on an allowed layer.
                if (useColliderMask && !colliderMask.Contains(LayerOf(other))) continue;
                if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
            }
        }
    }
    affected = static_cast<int>(bodies.size());
    if (bodies.empty()) return;
    // With forceAngle 90 on an object rotated by 30, the push points at 120 degrees, or at 90 with
    // useGlobalAngle.
    float angle = (forceAngle + (useGlobalAngle ? 0 : transform().rotation())) * Deg2Rad;
    b2Vec2 direction{std::cos(angle), std::sin(angle)};
    for (b2Body* body : bodies) {
        float magnitude = forceMagnitude;
        // Drawn anew for each body, and only when a variation is set, so other effectors take no
        // random numbers.
        if (forceVariation != 0) magnitude += Random::Range(-forceVariation, forceVariation);
        b2Vec2 force = magnitude * direction;
        // Scaling by mass makes the slowing independent of it: drag 2 at speed 3 decelerates by 6,
        // whether the body is light or heavy.
        if (drag > 0) force -= drag * body->GetMass() * body->GetLinearVelocity();
        // `true` wakes a sleeping body, which would otherwise ignore the force.
        body->ApplyForceToCenter(force, true);
        Record(*body, BodyPush::Kind::Force, force.x, force.y);
        if (angularDrag > 0) {
            // GetInertia is measured about the body's origin, while torque turns it about the
            // centre of mass, so the offset's share is removed: inertia 20, mass 2 and a centre 3
            // away leave 20 - 2 * 9 = 2.
            float inertia =
                body->GetInertia() - body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
            float torque = -angularDrag * inertia * body->GetAngularVelocity();
            body->ApplyTorque(torque, true);
            Record(*body, BodyPush::Kind::Torque, torque);
        }
    }
}

void AreaEffector2D::Fields(FieldVisitor& f) {
    f("useColliderMask", useColliderMask);
    f("colliderMask", colliderMask);
    f("forceAngle", forceAngle);
    f("useGlobalAngle", useGlobalAngle);
    f("forceMagnitude", forceMagnitude);
    f("forceVariation", forceVariation);
    f("drag", drag);
    f("angularDrag", angularDrag);
}

}  // namespace Engine
