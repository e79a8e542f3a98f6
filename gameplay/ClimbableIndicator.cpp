/*
 * Runs an endless tween that swings a sprite's highlight up and down. Awake settles which sprite
 * is meant, OnEnable starts the tween on it, and OnDestroy kills it by TweenId. The tween looks
 * the sprite up through a reference at each step, so a sprite that has gone is skipped.
 */
#include "gameplay/ClimbableIndicator.h"

#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

namespace {
const Engine::Registrar<ClimbableIndicator> registrar("ClimbableIndicator");
constexpr float PulseMax = 0.5f;
constexpr float PulseSeconds = 1;
}  // namespace

void ClimbableIndicator::Fields(Engine::FieldVisitor& f) { f("climbableMaterial", climbableMaterial); }

void ClimbableIndicator::Awake() {
    if (!climbableMaterial) climbableMaterial = GetComponent<Engine::SpriteRenderer>();
}

void ClimbableIndicator::SetFloat(Engine::SpriteRenderer& material, const char* name, float value) {
    // Other names are ignored without a message, so a misspelt one shows up only as a highlight
    // that never moves.
    if (std::strcmp(name, "_HitEffectBlend") == 0) material.highlight = value;
}

void ClimbableIndicator::OnEnable() {
    // The lambda captures this copy, not the component.
    Engine::Ref<Engine::SpriteRenderer> material = climbableMaterial;
    Engine::Tweens::Value(0, PulseMax, PulseSeconds,
                          [material](float v) {
                              if (Engine::SpriteRenderer* m = material.Get()) SetFloat(*m, "_HitEffectBlend", v);
                          })
        ->SetEase(Engine::Ease::Linear)
        ->SetLoops(-1, Engine::LoopType::Yoyo)
        ->SetId(TweenId)
        ->SetTarget(climbableMaterial.Get());
}

void ClimbableIndicator::OnDestroy() { Engine::Tweens::Kill(TweenId); }

}  // namespace Vintrel
