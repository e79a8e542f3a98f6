/*
 * Turns two sensors into aiming and hitting. The reach sensor records the shuttle, and FixedUpdate
 * copies its position to the aiming point while it stays in range. The bat sensor replaces the
 * motion of a shuttle in play with a single random push. Both subscriptions are made in Awake and
 * dropped in OnDestroy.
 */
#include "badminton/RacketHandler.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "gameplay/CollisionSignal.h"

namespace Vintrel {

namespace {
const Engine::Registrar<RacketHandler> registrar("RacketHandler");
}

void RacketHandler::Fields(Engine::FieldVisitor& f) {
    f("handRb", handRb);
    f("collisionSignal", collisionSignal);
    f("batSignal", batSignal);
    f("target", target);
    f("side", side);
    f("minForce", minForce);
    f("maxForce", maxForce);
}

void RacketHandler::Awake() {
    if (CollisionSignal* reach = collisionSignal.Get())
        reachConnection = reach->OnPlayerSensed.Subscribe(
            [this](bool enter, Engine::GameObject* other) { CollisionSignal_OnPlayerSensed(enter, other); });
    if (CollisionSignal* bat = batSignal.Get())
        batConnection = bat->OnPlayerSensed.Subscribe(
            [this](bool enter, Engine::GameObject* other) { BatSignal_OnPlayerSensed(enter, other); });
}

void RacketHandler::OnDestroy() {
    // The handlers capture this object, so they must not stay subscribed after it is destroyed.
    reachConnection.Disconnect();
    batConnection.Disconnect();
}

void RacketHandler::CollisionSignal_OnPlayerSensed(bool enter, Engine::GameObject* other) {
    ballInRange = enter;
    // Set on leaving too, since the last aiming position below is read through it. A null object
    // clears it, and the aiming point then stays put.
    ballTransform = other ? &other->transform() : nullptr;
    // The aiming point stays where the shuttle left reach.
    if (!enter)
        if (Engine::Transform* ball = ballTransform.Get())
            if (Engine::Transform* aim = target.Get()) aim->SetPosition(ball->position());
}

void RacketHandler::FixedUpdate() {
    if (!ballInRange) return;
    Engine::Transform* ball = ballTransform.Get();
    Engine::Transform* aim = target.Get();
    if (ball && aim) aim->SetPosition(ball->position());
}

void RacketHandler::BatSignal_OnPlayerSensed(bool enter, Engine::GameObject* other) {
    if (!enter || !other) return;
    Engine::Rigidbody2D* body = other->GetComponent<Engine::Rigidbody2D>();
    // A parked or landed shuttle is out of play: touching it is no hit.
    if (!body || body->constraints() == Engine::RigidbodyConstraints2D::FreezeAll) return;
    float handSpeed = 0;
    // Only the hand's speed counts, not its direction: moving at 8 in any direction adds 5 to x.
    if (Engine::Rigidbody2D* hand = handRb.Get()) handSpeed = std::min(hand->velocity().Length(), MaxHandSpeedBonus);
    OnBallHit.Emit();
    // Cancels the incoming motion so that the result depends on the push alone.
    body->SetVelocity({0, 0});
    // One draw serves both axes, which keeps the force on the segment before the hand's share is
    // added. From (100, 200) to (200, 300) with 0.25 and a hand speed of 3, it is (128, 225).
    float t = Engine::Random::Value();
    lastHitForce = {minForce.x + (maxForce.x - minForce.x) * t + handSpeed, minForce.y + (maxForce.y - minForce.y) * t};
    // The force acts for one physics step; MatchBot::ReturnLanding relies on this when it predicts
    // returns.
    body->AddForce(lastHitForce, Engine::ForceMode2D::Force);
    Engine::Trace::Write("hit", {{"racket", gameObject().transform().root()->gameObject().name},
                                 {"side", side},
                                 {"force", {lastHitForce.x, lastHitForce.y}},
                                 {"handSpeed", handSpeed},
                                 {"at", {body->position().x, body->position().y}}});
    if (AudioManager::instance) AudioManager::instance->Play("ballHit", 1, true);
}

}  // namespace Vintrel
