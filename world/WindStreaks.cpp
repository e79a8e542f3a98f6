#include "world/WindStreaks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/render/ParticleSystem.h"

namespace Vintrel {

namespace {
const Engine::Registrar<WindStreaks> registrar("WindStreaks");
}  // namespace

void WindStreaks::Fields(Engine::FieldVisitor& f) {
    f("effector2D", effector2D);
    f("maxRate", maxRate);
    f("maxForce", maxForce);
    f("maxSpeed", maxSpeed);
    f("halfLength", halfLength);
}

void WindStreaks::Start() {
    particles = GetComponent<Engine::ParticleSystem>();
    if (!effector2D)
        if (Engine::GameObject* parent = gameObject().ParentObject())
            effector2D = parent->GetComponent<Engine::AreaEffector2D>();
}

void WindStreaks::Update() {
    Engine::ParticleSystem* ps = particles.Get();
    Engine::AreaEffector2D* wind = effector2D.Get();
    if (!ps || !wind) return;
    float force = wind->forceMagnitude;
    // Gusts change every second or two: most frames work out what the last one did.
    const float now[6] = {force, wind->forceAngle, maxForce, maxRate, maxSpeed, halfLength};
    bool same = worked && std::memcmp(now, inputs, sizeof now) == 0;
    if (!same) {
        std::memcpy(inputs, now, sizeof now);
        worked = true;
        float share = maxForce > 0 ? std::min(1.0f, std::abs(force) / maxForce) : 0;
        rate = maxRate * share;
        speed = maxSpeed * std::max(share, 0.3f);
        lifetime = 2 * halfLength / speed;
    }
    ps->emission.rateOverTime = rate;
    ps->main.startSpeed = {speed * 0.8f, speed};
    ps->main.startLifetime = lifetime;
    if (force == 0) return;
    // Placed already for these inputs, and nothing moved it or its parents since.
    if (same && placedStamp != 0 && transform().WorldStamp() == placedStamp) return;
    // The cone opens round the emitter's up: turn it downwind and stand on the upwind edge.
    float downwind = wind->forceAngle + (force > 0 ? 0.0f : 180.0f);
    transform().SetRotation(downwind - 90);
    Engine::Vec2 back = Engine::Rotate({-halfLength, 0}, downwind);
    transform().SetLocalPosition({back.x, back.y, transform().localPosition.z});
    placedStamp = transform().WorldStamp();
}

}  // namespace Vintrel
