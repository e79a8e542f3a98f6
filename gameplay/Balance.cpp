/*
 * Turns a limb's angle error into a limited torque on its rigidbody. PhysicsLoop passes the local
 * rotation and targetAngle to SpringTorque, which takes the shortest turn from AngleError. Refresh
 * is separate: it disables the collider and schedules its return.
 */
#include "gameplay/Balance.h"

#include <algorithm>
#include <cmath>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Balance> registrar("Balance");
constexpr float RefreshSeconds = 0.1f;
}  // namespace

void Balance::Awake() {
    // A body or collider wired in the scene wins; only an empty reference is filled from this
    // object.
    if (!rb) rb = GetComponent<Engine::Rigidbody2D>();
    if (!myCollider) myCollider = GetComponent<Engine::Collider2D>();
}

void Balance::Fields(Engine::FieldVisitor& f) {
    f("springConstant", springConstant);
    f("targetAngle", targetAngle);
    f("maxTorque", maxTorque);
    f("rb", rb);
    f("myCollider", myCollider);
}

namespace {
/// std::fmod(x, 360), which is x itself inside a turn (exactly, the sign of a zero included):
/// limb angles nearly always are, and the springs ask every step.
float WrapTurn(float x) { return std::fabs(x) < 360.0f ? x : std::fmod(x, 360.0f); }
}  // namespace

float Balance::AngleError(float from, float to) {
    // From 350 to 10 the difference -340 becomes 20; from 10 to 350 it is 340 and becomes -20. A
    // half turn either way gives +180.
    float d = WrapTurn(to - from);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Balance::SpringTorque(float currentAngle, float target, float k, float limit) {
    float current = WrapTurn(currentAngle);
    if (current < 0) current += 360.0f;
    // With k and limit both 100, an error of 0.5 gives 50 and an error of 20 gives 100. The limit
    // must not be negative, or the clamp's bounds cross.
    return std::clamp(k * AngleError(current, target), -limit, limit);
}

void Balance::PhysicsLoop() {
    Engine::Rigidbody2D* body = rb.Get();
    if (!body) return;
    body->AddTorque(SpringTorque(transform().localRotation, targetAngle, springConstant, maxTorque));
}

void Balance::Refresh() {
    Engine::Collider2D* c = myCollider.Get();
    if (!c) return;
    c->SetEnabled(false);
    // Held as a Ref and looked up again after the delay, since the collider may be gone by then.
    Engine::Ref<Engine::Collider2D> target = c;
    StaticFunctions::DelayExecute(
        this,
        [target] {
            if (Engine::Collider2D* again = target.Get()) again->SetEnabled(true);
        },
        RefreshSeconds, false);
}

}  // namespace Vintrel
