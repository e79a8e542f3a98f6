/*
 * Turns the settings on a scene object into one tween, then plays it, reverses it or builds it
 * afresh. The play operations go through Build, which hands the fields to Animate; Animate applies
 * the reduced-motion rule, has MakeTween create the tween, then adds easing, loops, delay,
 * callbacks and the id. That id includes the number OnEnable takes from the object, so tweens
 * built before OnEnable has run are not found by the later kills. Finished tweens are kept, and go
 * when they are killed by id on disable, destroy, reset or flip.
 */
#include "ui/DGAnimator.h"

#include "core/MotionPreference.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

using Engine::TweenHandle;
using Engine::Tweens;

namespace {
const Engine::Registrar<DGAnimator> registrar("DGAnimator");
// Scene events bind to these four operations by the quoted names, so changing a string breaks the
// bindings saved in scenes, while renaming the C++ method does not.
const Engine::SceneMethod<DGAnimator> playMethod("DGAnimator", "PlayAnimation", &DGAnimator::PlayAnimation);
const Engine::SceneMethod<DGAnimator> resetMethod("DGAnimator", "ResetAnimation", &DGAnimator::ResetAnimation);
const Engine::SceneMethod<DGAnimator> reverseMethod("DGAnimator", "PlayReverse", &DGAnimator::PlayReverse);
const Engine::SceneMethod<DGAnimator> flipMethod("DGAnimator", "PlayReverseFlip", &DGAnimator::PlayReverseFlip);

/// A getter/setter tween on a component's property that dies with the component.
template <class T, class C, class Get, class Set>
TweenHandle PropertyTween(C* owner, Get get, Set set, T end, float duration) {
    // Both closures test this Ref on each call, so a step that runs after the component has gone
    // reads a default value and writes nothing.
    Engine::Ref<C> ref = owner;
    return Tweens::To([ref, get] { return ref ? get(*ref.Get()) : T{}; },
                      [ref, set](T v) {
                          if (ref) set(*ref.Get(), v);
                      },
                      end, duration)
        ->SetTarget(owner)
        ->Handle();
}

// The start is whatever the getter reads, so a caller that wants a fixed start writes
// anchoredPosition first, as the Move case does.
TweenHandle AnchoredMove(Engine::RectTransform* rt, Engine::Vec2 end, float duration) {
    return PropertyTween<Engine::Vec2>(
        rt, [](Engine::RectTransform& r) { return r.anchoredPosition; },
        [](Engine::RectTransform& r, Engine::Vec2 v) { r.anchoredPosition = v; }, end, duration);
}

template <class C>
TweenHandle ColorTween(C* owner, Engine::Color from, Engine::Color to, float duration) {
    // Shown at once, before any start delay has run; the getter then reads it back as the tween's
    // starting colour.
    owner->color = from;
    return PropertyTween<Engine::Color>(
        owner, [](C& c) { return c.color; }, [](C& c, Engine::Color v) { c.color = v; }, to, duration);
}

template <class C>
TweenHandle AlphaTween(C* owner, float from, float to, float duration) {
    // Replaces the alpha alone and leaves the red, green and blue the component already has.
    owner->color.a = from;
    Engine::Ref<C> ref = owner;
    return Tweens::Fade([ref] { return ref ? ref->color : Engine::Color{}; },
                        [ref](Engine::Color c) {
                            if (ref) ref->color = c;
                        },
                        to, duration)
        ->SetTarget(owner)
        ->Handle();
}

/// The component a delayed restart runs on: any live one on the object besides its transform.
Engine::Component* RunnerOn(Engine::GameObject* go) {
    if (!go) return nullptr;
    // The first match in component order wins. The result is null when the object is gone or
    // nothing besides its transform is enabled.
    for (auto& c : go->Components())
        if (c.get() != &go->transform() && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}
}  // namespace

// The names form the first half of tween ids, in both TweenId and Animate, so two kinds must not
// share one. The empty string after the switch covers a number outside the enum.
const char* DGAnimator::AnimationTypeName(AnimationType t) {
    switch (t) {
        case AnimationType::Move:
            return "Move";
        case AnimationType::Rotate:
            return "Rotate";
        case AnimationType::Scale:
            return "Scale";
        case AnimationType::Color:
            return "Color";
        case AnimationType::Fade:
            return "Fade";
        case AnimationType::DimLight:
            return "DimLight";
        case AnimationType::MoveX:
            return "MoveX";
        case AnimationType::MoveY:
            return "MoveY";
        case AnimationType::MoveXY:
            return "MoveXY";
        case AnimationType::Shake:
            return "Shake";
    }
    return "";
}

// `id` and `playingReverse` are left out: the first is worked out on each enable, the second is
// running state.
void DGAnimator::Fields(Engine::FieldVisitor& f) {
    f("targetGo", targetGo);
    f("playOnEnable", playOnEnable);
    f("useLocal", useLocal);
    f("unScaledTime", unScaledTime);
    f("animationType", type);  // "type" names the component in scene files
    f("toValue", toValue);
    f("fromValue", fromValue);
    f("easeType", easeType);
    f("animationSpeed", animationSpeed);
    f("delayBetweenLoop", delayBetweenLoop);
    f("startDelay", startDelay);
    f("numberOfLoops", numberOfLoops);
    f("loopType", loopType);
    f("toColor", toColor);
    f("fromColor", fromColor);
    f("OnStepComplete", OnStepComplete);
}

// A Fade animator on the object with index 12 gives "Fade12". The current `type` is read here, so
// changing it while a tween lives makes the kills miss that tween. Two animators of one kind on
// the same object share an id and are killed together.
std::string DGAnimator::TweenId() const { return std::string(AnimationTypeName(type)) + std::to_string(id); }

void DGAnimator::OnEnable() {
    if (!targetGo) targetGo = &gameObject();
    // Must come before PlayAnimation, because Animate writes this number into the tween's id.
    id = static_cast<int>(gameObject().Id().index);
    if (playOnEnable) PlayAnimation();
}

// Auto-kill is off, so without this a tween would remain after each enable and disable.
void DGAnimator::OnDisable() { Tweens::Kill(TweenId()); }
void DGAnimator::OnDestroy() { Tweens::Kill(TweenId()); }

TweenHandle DGAnimator::Build() {
    return Animate(targetGo.Get(), type, toValue, fromValue, animationSpeed, easeType, useLocal, numberOfLoops,
                   loopType, startDelay, delayBetweenLoop, unScaledTime, toColor, fromColor);
}

void DGAnimator::PlayAnimation() { Build()->Play(); }

void DGAnimator::ResetAnimation() {
    Tweens::Kill(TweenId());
    // Building also puts the target back at its start for Move, Rotate, Scale, Color and most Fade
    // targets, since MakeTween writes the start value while it creates the tween.
    Build();
}

void DGAnimator::PlayReverse() { Build()->PlayBackwards(); }

void DGAnimator::PlayReverseFlip() {
    Tweens::Kill(TweenId());
    TweenHandle t = Build();
    // The flag is the direction of this call and is toggled after use. It starts false, so the
    // first call plays forwards, and it is not cleared on disable, so the alternation carries on
    // afterwards.
    if (playingReverse)
        t->PlayBackwards();
    else
        t->PlayForward();
    playingReverse = !playingReverse;
}

// The kinds read the vectors differently: Rotate uses z, Fade uses x as the alpha, and Shake takes
// its settings from all three parts of `to`. The relative moves and Shake ignore `from`. An empty
// handle means the target has no component this kind can drive.
TweenHandle DGAnimator::MakeTween(Engine::GameObject& target, AnimationType kind, Engine::Vec3 to, Engine::Vec3 from,
                                  float duration, bool local, Engine::Color toCol, Engine::Color fromCol) {
    Engine::Transform& t = target.transform();
    auto* rt = target.GetComponent<Engine::RectTransform>();
    // The relative kinds start from the animator's own object, not the target.
    const Engine::Transform& own = transform();
    switch (kind) {
        case AnimationType::Move:
            // UI elements move by anchoredPosition, so `local` and both z values have no effect on
            // them.
            if (rt) {
                rt->anchoredPosition = {from.x, from.y};
                return AnchoredMove(rt, {to.x, to.y}, duration);
            }
            if (local) {
                t.SetLocalPosition(from);
                return Tweens::LocalMove(t, to, duration);
            }
            t.SetPosition(from);
            return Tweens::Move(t, to, duration);
        case AnimationType::Rotate:
            t.SetRotation(from.z);
            return Tweens::Rotate(t, to.z, duration, Engine::RotateMode::FullTurns);
        case AnimationType::Scale:
            t.SetLocalScale(from);
            return Tweens::Scale(t, to, duration);
        case AnimationType::Color:
            // Image is tried first; an object that also has a SpriteRenderer gets just its Image
            // coloured.
            if (auto* image = target.GetComponent<Engine::Image>()) return ColorTween(image, fromCol, toCol, duration);
            if (auto* sprite = target.GetComponent<Engine::SpriteRenderer>())
                return ColorTween(sprite, fromCol, toCol, duration);
            return {};
        case AnimationType::Fade:
            // The first component found is the one faded, in the order CanvasGroup, Image,
            // SpriteRenderer, SpriteShapeRenderer.
            if (auto* group = target.GetComponent<Engine::CanvasGroup>()) {
                group->alpha = from.x;
                return PropertyTween<float>(
                    group, [](Engine::CanvasGroup& g) { return g.alpha; },
                    [](Engine::CanvasGroup& g, float v) { g.alpha = v; }, to.x, duration);
            }
            if (auto* image = target.GetComponent<Engine::Image>()) return AlphaTween(image, from.x, to.x, duration);
            if (auto* sprite = target.GetComponent<Engine::SpriteRenderer>())
                return AlphaTween(sprite, from.x, to.x, duration);
            if (auto* shape = target.GetComponent<Engine::SpriteShapeRenderer>()) {
                Engine::Ref<Engine::SpriteShapeRenderer> ref = shape;
                // Unlike the other fades, this one is given its start as a number and leaves the
                // shape's alpha alone until the setter first runs.
                return Tweens::Value(from.x, to.x, duration,
                                     [ref](float a) {
                                         if (ref) ref->color.a = a;
                                     })
                    ->SetTarget(shape)
                    ->Handle();
            }
            return {};
        case AnimationType::DimLight:
            return {};
        case AnimationType::MoveX:
        case AnimationType::MoveY:
        case AnimationType::MoveXY: {
            // Keeps the axes the kind moves. With `to` = {3, 2, 1}, MoveX gives {3, 0, 0}, MoveY
            // {0, 2, 0} and MoveXY {3, 2, 1}.
            Engine::Vec3 step{kind == AnimationType::MoveY ? 0.0f : to.x, kind == AnimationType::MoveX ? 0.0f : to.y,
                              kind == AnimationType::MoveXY ? to.z : 0.0f};
            if (rt) {
                // For UI the offset is added to where the target itself is now, so building again
                // after a move starts from the new place.
                Engine::Vec2 cur = rt->anchoredPosition;
                return AnchoredMove(rt, {cur.x + step.x, cur.y + step.y}, duration);
            }
            Engine::Vec3 ownLocal = own.localPosition;
            if (local) {
                t.SetLocalPosition(ownLocal);
                return Tweens::LocalMove(t, ownLocal + step, duration);
            }
            // World moves still aim at the own local position plus the offset, on the moved axes.
            Engine::Vec3 start = own.position();
            Engine::Vec3 end = start;
            // With an own world position of {10, 5, 0}, a local one of {2, 1, 0} and a MoveX step
            // of 3, the end is {5, 5, 0}: x becomes 2 + 3, y keeps the world value.
            if (kind != AnimationType::MoveY) end.x = ownLocal.x + step.x;
            if (kind != AnimationType::MoveX) end.y = ownLocal.y + step.y;
            if (kind == AnimationType::MoveXY) end.z = ownLocal.z + step.z;
            t.SetPosition(start);
            return Tweens::Move(t, end, duration);
        }
        case AnimationType::Shake: {
            // The cast drops the fraction, so 10.9 becomes 10.
            int vibrato = static_cast<int>(to.y);
            if (rt) {
                Engine::Ref<Engine::RectTransform> ref = rt;
                return Tweens::Shake([ref] { return ref ? ref->anchoredPosition : Engine::Vec2{}; },
                                     [ref](Engine::Vec2 v) {
                                         if (ref) ref->anchoredPosition = v;
                                     },
                                     duration, to.x, vibrato, to.z, true)
                    ->SetTarget(rt)
                    ->Handle();
            }
            // Without a RectTransform the shake acts on the scale, not the position.
            return Tweens::ShakeScale(t, duration, to.x, vibrato, to.z, true);
        }
    }
    return {};
}

TweenHandle DGAnimator::Animate(Engine::GameObject* target, AnimationType kind, Engine::Vec3 to, Engine::Vec3 from,
                                float speed, Engine::Ease ease, bool local, int loops, Engine::LoopType loopKind,
                                float delay, float pauseBetweenLoops, bool realTime, Engine::Color toCol,
                                Engine::Color fromCol) {
    if (!target) return {};
    // Reduced motion: no idle slides, spins, pulses or shakes; fades and colour changes stay.
    if (MotionPreference::Reduced() && kind != AnimationType::Fade && kind != AnimationType::Color) return {};
    TweenHandle tween = MakeTween(*target, kind, to, from, speed, local, toCol, fromCol);
    if (!tween) return {};
    if (loops == -1) pauseBetweenLoops = -1;  // endless loops never complete, so never pause
    // Auto-kill has to be off: the completion callback restarts this same tween after it has
    // finished.
    tween->SetEase(ease)->SetLoops(loops, loopKind)->SetDelay(delay)->SetAutoKill(false)->SetUpdate(realTime);

    Engine::Ref<Engine::GameObject> targetRef = target;
    // With a 2-second pass, 3 loops and a pause of 5, the tween completes after 6 seconds of play,
    // waits 5 and restarts. Each completion plans the next restart, so this repeats until the
    // tween is killed. A pause of 0 or less means a single run.
    tween->OnComplete([tween, targetRef, pauseBetweenLoops] {
        if (pauseBetweenLoops <= 0) return;
        StaticFunctions::DelayExecute(
            RunnerOn(targetRef.Get()), [tween] { tween->Restart(true); }, pauseBetweenLoops, false);
    });
    Engine::Ref<DGAnimator> self = this;
    // The tween can outlast the animator, hence the Ref instead of `this`.
    tween->OnStepComplete([self] {
        if (self && self->OnStepComplete.IsConfigured()) self->OnStepComplete.Invoke();
    });
    // Built from the `kind` argument, so kills by TweenId find this tween when `kind` equals the
    // `type` field.
    tween->SetId(std::string(AnimationTypeName(kind)) + std::to_string(id));
    return tween;
}

}  // namespace Vintrel
