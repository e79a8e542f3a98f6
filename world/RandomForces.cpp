#include "world/RandomForces.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/AreaEffector2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<RandomForces> registrar("RandomForces");
}  // namespace

void RandomForces::Fields(Engine::FieldVisitor& f) {
    f("effector2D", effector2D);
    f("maxForce", maxForce);
    f("minWait", minWait);
    f("maxWait", maxWait);
    f("seed", seed);
}

void RandomForces::Awake() {
    if (!effector2D) effector2D = GetComponent<Engine::AreaEffector2D>();
    // Started once, at creation: deactivating the object ends the gusts for good, and enabling
    // it again does not start them over (the handle stays set).
    if (forceCoroutine) return;
    own.seed(static_cast<uint64_t>(seed));
    forceCoroutine = StartRoutine(ChangeForces());
}

void RandomForces::OnDestroy() { StopRoutine(forceCoroutine); }

float RandomForces::Draw(float min, float max) {
    if (seed == 0) return Engine::Random::Range(min, max);
    // The engine generator's conversion: 24 bits, both ends included.
    float v = static_cast<float>(own() >> 40) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * v;
}

Engine::Routine RandomForces::ChangeForces() {
    for (;;) {
        float force = Draw(-maxForce, maxForce);
        if (Engine::AreaEffector2D* e = effector2D.Get()) e->forceMagnitude = force;
        co_await Engine::WaitForSeconds(Draw(minWait, maxWait));
        if (Engine::AreaEffector2D* e = effector2D.Get()) e->forceMagnitude = 0;
        co_await Engine::WaitForSeconds(Draw(minWait, maxWait));
    }
}

}  // namespace Vintrel
