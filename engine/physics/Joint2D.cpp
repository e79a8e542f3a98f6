/*
 * Manages the life of one Box2D joint for a component. Changes that need a rebuild set dirty;
 * PreStep then destroys the old joint, checks both bodies and calls the subclass's CreateJoint,
 * which uses ResolveAnchors to place the ends. CheckBreak takes the step's inverse time, which the
 * reaction getters reuse, and disables the component when a limit is exceeded. The raw joint
 * pointer counts as valid only while its stored epoch matches the world's, so access goes through
 * Joint().
 */
#include "engine/physics/Joint2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {

using namespace PhysicsInternal;

/// Break limits are written as "Infinity" when unbreakable (JSON has no infinity).
void LimitField(FieldVisitor& f, const char* name, float& value) {
    Json& j = f.Data();
    if (!f.Reading()) {
        j[name] = std::isinf(value) ? Json("Infinity") : Json(value);
        return;
    }
    if (!j.is_object()) return;
    auto it = j.find(name);
    if (it == j.end()) return;
    // Any non-number, including the written "Infinity", reads as unbreakable.
    value = it->is_number() ? it->get<float>() : Joint2D::Unbreakable;
}

// An axis with zero scale gives 0 instead of a division by zero.
Vec2 Divide(Vec2 v, Vec2 scale) { return {scale.x != 0 ? v.x / scale.x : 0, scale.y != 0 ? v.y / scale.y : 0}; }

}  // namespace

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

Rigidbody2D* Joint2D::connectedBody() const { return connected.Get(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    // A reference to a body that is gone yields null but can keep its id, and PreStep would go on
    // waiting for that body. Setting null must therefore go through while an id is stored, so the
    // joint can tie to the ground.
    if (connected == body && (body || !connected.Id())) return;
    connected = body;
    Changed();
}

void Joint2D::SetEnableCollision(bool value) {
    if (collideConnected == value) return;
    collideConnected = value;
    Changed();
}

void Joint2D::SetAnchor(Vec2 value) {
    anchorValue = value;
    Changed();
}

void Joint2D::SetConnectedAnchor(Vec2 value) {
    connectedAnchorValue = value;
    Changed();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigure = value;
    Changed();
}

void Joint2D::Changed() { dirty = true; }

b2Joint* Joint2D::Joint() const { return joint && epoch == PhysicsWorld::Get().Epoch() ? joint : nullptr; }

Vec2 Joint2D::reactionForce() const {
    b2Joint* j = Joint();
    return j ? FromB2(j->GetReactionForce(lastInvDt)) : Vec2{};
}

float Joint2D::reactionTorque() const {
    b2Joint* j = Joint();
    return j ? j->GetReactionTorque(lastInvDt) : 0;
}

void Joint2D::OnEnable() {
    dirty = true;
    PhysicsWorld::Get().Add(*this);
}

void Joint2D::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
    DestroyJoint();
}

void Joint2D::DestroyJoint() {
    if (b2Joint* j = Joint()) PhysicsWorld::Get().B2().DestroyJoint(j);  // wakes both bodies
    joint = nullptr;
}

// Only drops the pointer, as Box2D has already freed the joint. Setting dirty lets PreStep try
// again.
void Joint2D::ForgetJoint() {
    joint = nullptr;
    dirty = true;
}

void Joint2D::PreStep() {
    if (!isActiveAndEnabled()) return;
    if (Joint() && !dirty) return;
    // The old joint goes before the checks, so a failed check leaves the bodies untied. As dirty
    // is cleared only after success, or Joint() is now null, each later step tries again.
    DestroyJoint();
    Rigidbody2D* own = attachedRigidbody();
    if (!own || !own->isActiveAndEnabled() || !own->Body()) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    JointBodies bodies;
    bodies.own = own->Body();
    bodies.ownScale = transform().lossyScale().xy();
    if (connected.Id()) {
        // A connected body that is gone or disabled leaves the joint unmade, not tied to the world.
        Rigidbody2D* other = connected.Get();
        if (!other || !other->isActiveAndEnabled() || !other->Body()) return;
        bodies.connected = other->Body();
        bodies.connectedScale = other->transform().lossyScale().xy();
    } else {
        bodies.connected = world.GroundBody();
    }
    if (bodies.connected == bodies.own) return;
    joint = CreateJoint(world.B2(), bodies);
    if (!joint) return;
    joint->GetUserData().pointer = Pack(Id());
    epoch = world.Epoch();
    dirty = false;
    bodies.own->SetAwake(true);
}

void Joint2D::CheckBreak(float invDt) {
    // Stored before the early return, because reactionForce and reactionTorque need it for
    // unbreakable joints too.
    lastInvDt = invDt;
    if (std::isinf(breakForceValue) && std::isinf(breakTorqueValue)) return;  // most joints never break
    b2Joint* j = Joint();
    if (!j) return;
    // Box2D multiplies the step's impulse by invDt: an impulse of 0.5 at invDt 50 is a force of
    // 25. A force equal to the limit still holds.
    float force = j->GetReactionForce(invDt).Length();
    float torque = std::fabs(j->GetReactionTorque(invDt));
    if (force > breakForceValue || torque > breakTorqueValue) SetEnabled(false);
}

// Box2D bodies carry no scale, so anchors are multiplied by it first: anchor (1, 0) at scale 2 is
// body point (2, 0).
void Joint2D::ResolveAnchors(const JointBodies& bodies, Vec2& ownWorld, Vec2& connectedWorld) {
    Vec2 a{anchorValue.x * bodies.ownScale.x, anchorValue.y * bodies.ownScale.y};
    ownWorld = FromB2(bodies.own->GetWorldPoint(ToB2(a)));
    if (autoConfigure) {
        connectedWorld = ownWorld;
        // Divide undoes the scale, so the stored anchor gives the same point if auto-configuration
        // is later turned off.
        connectedAnchorValue = Divide(FromB2(bodies.connected->GetLocalPoint(ToB2(ownWorld))), bodies.connectedScale);
    } else {
        Vec2 c{connectedAnchorValue.x * bodies.connectedScale.x, connectedAnchorValue.y * bodies.connectedScale.y};
        connectedWorld = FromB2(bodies.connected->GetWorldPoint(ToB2(c)));
    }
}

void Joint2D::BaseFields(FieldVisitor& f) {
    f("connectedBody", connected);
    f("enableCollision", collideConnected);
    f("anchor", anchorValue);
    f("connectedAnchor", connectedAnchorValue);
    f("autoConfigureConnectedAnchor", autoConfigure);
    LimitField(f, "breakForce", breakForceValue);
    LimitField(f, "breakTorque", breakTorqueValue);
    if (f.Reading()) Changed();
}

}  // namespace Engine
