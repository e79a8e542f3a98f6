#pragma once
/// A configurable one-tween animation (move, rotate, scale, colour, fade, relative moves, shake)
/// set up in the scene and played when the object is enabled or through its public operations,
/// which scenes bind to UI and animation events. Every tween it makes carries one identifier (the
/// kind's name and the object's id), by which it is killed when the animator is disabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/events/SceneEvent.h"
#include "engine/tween/Tween.h"

namespace Vintrel {

class DGAnimator : public Engine::Component {
public:
    enum class AnimationType {
        Move = 0,
        Rotate = 1,
        Scale = 2,
        Color = 3,
        Fade = 4,
        DimLight = 5,
        MoveX = 6,
        MoveY = 7,
        MoveXY = 8,
        Shake = 9,
    };
    static const char* AnimationTypeName(AnimationType type);

    /// The object to animate; the animator's own object when unset.
    Engine::Ref<Engine::GameObject> targetGo;
    bool playOnEnable = true;
    /// Moves in the parent's coordinates instead of the world's.
    bool useLocal = true;
    /// Runs on real time instead of the game's scaled time.
    bool unScaledTime = false;
    AnimationType type = AnimationType::Move;
    Engine::Vec3 toValue{};
    Engine::Vec3 fromValue{};
    Engine::Ease easeType = Engine::Ease::Unset;
    /// Seconds of one pass.
    float animationSpeed = 1;
    /// Seconds of game time before the whole animation restarts once it completes (finite loops).
    float delayBetweenLoop = 0;
    float startDelay = 0;
    /// -1 loops forever.
    int numberOfLoops = -1;
    Engine::LoopType loopType = Engine::LoopType::Restart;
    Engine::Color toColor{0, 0, 0, 0};
    Engine::Color fromColor{0, 0, 0, 0};
    /// Raised at the end of every pass.
    Engine::SceneEvent OnStepComplete;

    int id = 0;
    bool playingReverse = false;

    void PlayAnimation();
    /// Builds and configures one tween; empty when the kind does not apply to the target.
    Engine::TweenHandle Animate(Engine::GameObject* target, AnimationType type, Engine::Vec3 toValue,
                                Engine::Vec3 fromValue, float animationSpeed, Engine::Ease easeType, bool useLocal,
                                int numberOfLoops, Engine::LoopType loopType, float startDelay, float delayBetweenLoop,
                                bool unScaledTime, Engine::Color toColor, Engine::Color fromColor);
    /// Kills the animator's tweens and builds the tween again.
    void ResetAnimation();
    void PlayReverse();
    /// Kills, builds, then plays forwards and backwards on alternate calls.
    void PlayReverseFlip();

    /// The identifier of this animator's tweens.
    std::string TweenId() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::TweenHandle Build();
    /// The tween itself, before the shared settings.
    Engine::TweenHandle MakeTween(Engine::GameObject& target, AnimationType type, Engine::Vec3 toValue,
                                  Engine::Vec3 fromValue, float duration, bool useLocal, Engine::Color toColor,
                                  Engine::Color fromColor);
};

}  // namespace Vintrel
