#include "world/Raft.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Raft> registrar("Raft");
/// How hard it is pulled back on its drift line (per unit of mass): firm enough to carry a
/// climber along, soft enough that a landing shoves it a little.
constexpr float DriftStiffness = 4;
constexpr float DriftDamping = 4;
/// A deck this far under the surface is under water.
constexpr float SunkDepth = 0.05f;
/// Weak references: a raft torn down with its scene drops out by itself.
std::vector<Engine::Ref<Raft>>& Enabled() {
    static std::vector<Engine::Ref<Raft>> rafts;
    return rafts;
}
void Forget(const Raft* raft) {
    std::erase_if(Enabled(), [raft](const Engine::Ref<Raft>& r) { return !r || r.Get() == raft; });
}
}  // namespace

void Raft::Fields(Engine::FieldVisitor& f) {
    f("surface", surface);
    f("height", height);
    f("floatForce", floatForce);
    f("damping", damping);
    f("drift", drift);
    f("driftSpeed", driftSpeed);
    f("strands", strands);
}

void Raft::OnEnable() {
    Forget(this);
    Enabled().emplace_back(this);
}
void Raft::OnDisable() { Forget(this); }
void Raft::OnDestroy() { Forget(this); }

bool Raft::AnyCarries() {
    return std::any_of(Enabled().begin(), Enabled().end(),
                       [](const Engine::Ref<Raft>& r) { return r && !r->strands && r->Carries(); });
}

void Raft::Start() {
    rb = GetComponent<Engine::Rigidbody2D>();
    homeX = transform().position().x;
    startTime = Engine::Time().Time();
    started = true;
}

float Raft::DriftTarget(double t) const {
    if (drift <= 0 || driftSpeed <= 0) return homeX;
    // A triangle wave: out to the right, back through home to the left, and home again.
    double span = 4.0 * drift;
    double s = std::fmod(std::max(0.0, t - startTime) * driftSpeed, span);
    double offset = s < drift ? s : s < 3.0 * drift ? 2.0 * drift - s : s - span;
    return homeX + static_cast<float>(offset);
}

void Raft::FixedUpdate() {
    Engine::Rigidbody2D* body = rb.Get();
    if (!body || !started) return;
    Engine::Vec2 p = body->position(), v = body->velocity();
    float bottom = p.y - height * 0.5f;
    float under = std::clamp((surface - bottom) / std::max(height, 0.01f), 0.0f, 1.0f);
    float lift = under > 0 ? floatForce * under - damping * v.y : 0;
    double t = Engine::Time().Time();
    float step = std::max(Engine::Time().PhysicsStep(), 1e-4f);
    float target = DriftTarget(t);
    float targetSpeed = (DriftTarget(t + step) - target) / step;
    float push = body->mass() * (DriftStiffness * (target - p.x) + DriftDamping * (targetSpeed - v.x));
    body->AddForce({push, lift});
}

bool Raft::Carries() const {
    Engine::Rigidbody2D* body = rb.Get();
    if (!body) return false;
    float deck = body->position().y + height * 0.5f;
    // A sunk raft carries nobody: whoever stands on it is in the water.
    if (deck < surface - SunkDepth) return false;
    return std::any_of(touching.begin(), touching.end(), [deck](const Engine::Ref<Engine::Collider2D>& c) {
        return c && c->transform().position().y >= deck;
    });
}

void Raft::Enter(Engine::Collider2D* other) {
    if (!other || !other->gameObject().CompareTag("Player")) return;
    touching.emplace_back(other);
}

void Raft::Leave(Engine::Collider2D* other) {
    std::erase_if(touching, [other](const Engine::Ref<Engine::Collider2D>& c) { return !c || c.Get() == other; });
}

void Raft::OnCollisionEnter2D(const Engine::Collision2D& c) { Enter(c.collider); }
void Raft::OnCollisionExit2D(const Engine::Collision2D& c) { Leave(c.collider); }
void Raft::OnTriggerEnter2D(Engine::Collider2D& other) { Enter(&other); }
void Raft::OnTriggerExit2D(Engine::Collider2D& other) { Leave(&other); }

}  // namespace Vintrel
