/*
 * Moves the shuttle between parked, flying and landed, using the body's constraints as the only
 * record of which it is. StartServe releases the body and starts the delayed trail; a ground
 * contact raises the landing event and freezes it again. Freeze is shared by parking and landing,
 * and cancels a trail still waiting to start.
 */
#include "badminton/BallManager.h"

#include "core/AudioManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/TrailRenderer.h"
#include "engine/routine/Routine.h"

namespace Vintrel {

namespace {
const Engine::Registrar<BallManager> registrar("BallManager");
constexpr float TrailDelay = 1.0f;
constexpr float TrailLifetime = 0.5f;
constexpr const char* GroundTag = "Ground";
}  // namespace

void BallManager::Fields(Engine::FieldVisitor& f) {
    f("rb", rb);
    f("trailRenderer", trailRenderer);
}

void BallManager::Freeze() {
    // A shuttle that is down or parked leaves no trail, even if it landed within the trail's delay.
    StopRoutine(trailRoutine);
    if (Engine::TrailRenderer* trail = trailRenderer.Get()) trail->emitting = false;
    if (Engine::Rigidbody2D* body = rb.Get()) {
        body->SetConstraints(Engine::RigidbodyConstraints2D::FreezeAll);
        // A frozen body keeps no speed to carry into the next serve.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
}

void BallManager::GoToPosition(Engine::Vec3 position) {
    // Freezing first stops the trail from emitting before the jump to the new position.
    Freeze();
    transform().SetPosition(position);
}

void BallManager::StartServe() {
    // A wait left from an earlier serve would otherwise switch the trail on too early in this one.
    StopRoutine(trailRoutine);
    trailRoutine = StartRoutine(EnableTrail());
    if (AudioManager::instance) AudioManager::instance->Play("ballStart", 1, false);
    if (Engine::Rigidbody2D* body = rb.Get()) {
        body->SetConstraints(Engine::RigidbodyConstraints2D::None);
        // A resting body may be asleep, and lifting its constraints need not be enough to make it
        // fall.
        body->WakeUp();
    }
}

bool BallManager::IsParked() const {
    Engine::Rigidbody2D* body = rb.Get();
    return body && body->constraints() == Engine::RigidbodyConstraints2D::FreezeAll;
}

Engine::Routine BallManager::EnableTrail() {
    if (Engine::TrailRenderer* trail = trailRenderer.Get()) trail->time = -1;
    co_await Engine::WaitForSeconds(TrailDelay);
    // The reference is read again because the renderer may have gone during the wait.
    if (Engine::TrailRenderer* trail = trailRenderer.Get()) {
        trail->time = TrailLifetime;
        trail->emitting = true;
    }
}

void BallManager::OnCollisionEnter2D(const Engine::Collision2D& c) {
    if (!c.gameObject || c.gameObject->tag != GroundTag) {
        Engine::Trace::Write("ball_touch", {{"object", c.gameObject ? c.gameObject->name : ""}});
        if (AudioManager::instance) AudioManager::instance->Play("ballHit", 1, true);
        return;
    }
    // Contacts of one step arrive together: a shuttle already down scores once.
    if (IsParked()) return;
    // Freeze comes after the event, so a serve started inside a handler would be stopped at once.
    OnGroundTouch.Emit(&transform());
    Freeze();
}

}  // namespace Vintrel
