/*
 * Shows a star for a limited time and lets it be collected. MoveToPosition starts a tween that
 * closes the ring from 360 to 0, then places the star, enables its parts and re-arms its trigger.
 * Both endings go through Disable: the tween's completion when time runs out, or TriggerCollected,
 * which kills the tween first and then plays the particles and activates the trigger.
 */
#include "gameplay/StarHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/ArcShape.h"
#include "gameplay/BoundEvent.h"
#include "gameplay/Trigger.h"

namespace Vintrel {

namespace {
const Engine::Registrar<StarHandler> registrar("StarHandler");
const bool collectAction =
    BoundEvent::RegisterMethod<StarHandler>("StarHandler.TriggerCollected", &StarHandler::TriggerCollected);
constexpr const char* RingTweenId = "starSprite";
}  // namespace

void StarHandler::Fields(Engine::FieldVisitor& f) {
    f("starSprite", starSprite);
    f("glowSprite", glowSprite);
    f("starParticle", starParticle);
    f("starCollider", starCollider);
    f("trigger", trigger);
    f("outlineShape", outlineShape);
    f("endTime", endTime);
}

void StarHandler::TriggerCollected() {
    Engine::Tweens::Kill(RingTweenId);
    Disable();
    if (auto* p = starParticle.Get()) p->Play();
    if (auto* t = trigger.Get()) t->ActivateTrigger();
}

void StarHandler::Disable() {
    if (auto* c = starCollider.Get()) c->SetEnabled(false);
    if (auto* s = starSprite.Get()) s->SetEnabled(false);
    if (auto* s = glowSprite.Get()) s->SetEnabled(false);
    if (auto* ring = outlineShape.Get()) {
        ring->SetEnabled(false);
        ring->endAngle = 0;
    }
}

void StarHandler::MoveToPosition(Engine::Vec3 position) {
    Engine::Ref<ArcShape> ring = outlineShape;
    // The callbacks hold references, not raw pointers, and look them up again when they run, so a
    // tween that outlives the star or its ring does nothing.
    Engine::Ref<StarHandler> self = this;
    Engine::Tweens::Value(360, 0, endTime,
                          [ring](float v) {
                              if (ArcShape* r = ring.Get()) r->endAngle = v;
                          })
        ->SetEase(Engine::Ease::Linear)
        ->SetId(RingTweenId)
        ->SetTarget(this)
        ->OnComplete([self] {
            if (StarHandler* s = self.Get()) s->Disable();
        });
    transform().SetPosition(position);
    if (auto* c = starCollider.Get()) c->SetEnabled(true);
    if (auto* s = starSprite.Get()) s->SetEnabled(true);
    if (auto* s = glowSprite.Get()) s->SetEnabled(true);
    if (auto* r = outlineShape.Get()) r->SetEnabled(true);
    // A trigger that has fired and is marked once would ignore the next collection, so it is reset
    // for each placement.
    if (auto* t = trigger.Get()) t->Reset();
}

}  // namespace Vintrel
