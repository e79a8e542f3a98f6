/*
 * Drives an image's fill with an endless back-and-forth tween that starts on enable and is killed
 * by its id on disable.
 */
#include "ui/LoadingAnimator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

namespace {
const Engine::Registrar<LoadingAnimator> registrar("LoadingAnimator");
constexpr float PassSeconds = 1.0f;
}  // namespace

// The object's index keeps spinners apart, so disabling one does not stop another. OnEnable and
// OnDisable must get the same string.
std::string LoadingAnimator::TweenId() const { return "loadingGraphic" + std::to_string(gameObject().Id().index); }

void LoadingAnimator::OnEnable() {
    if (!loadingGraphic) return;
    Engine::Ref<Engine::Image> graphic = loadingGraphic;
    Engine::Tweens::Value(0, 1, PassSeconds,
                          [graphic](float v) {
                              if (graphic) graphic->fillAmount = v;
                          })
        ->SetTarget(graphic.Get())
        ->SetLoops(-1, Engine::LoopType::Yoyo)
        ->OnStepComplete([graphic] {
            // Runs at the end of a pass, when the fill is full or empty.
            if (graphic) graphic->fillClockwise = !graphic->fillClockwise;
        })
        ->SetId(TweenId());
}

void LoadingAnimator::OnDisable() { Engine::Tweens::Kill(TweenId()); }

}  // namespace Vintrel
