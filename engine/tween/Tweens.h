#pragma once
/// The tween manager: makes tweens and advances them once a frame, after routines (scaled tweens
/// by the game's delta time, real-time ones by the real delta, so UI animates while paused).
///
///   Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.3f);   // any property
///   Tweens::Scale(holder, 1.0f, 0.5f)->SetEase(Ease::InBounce)->SetUpdate(true);
///   Tweens::Kill("closePop");
///
/// Tweens made inside a tween callback start advancing in the next frame's pass. Callbacks may make
/// and kill tweens, their own included.
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Transform;

/// The kinds of value a getter/setter tween animates.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;
/// The kinds of value a shake moves (x and y shake; z is kept).
template <class T>
concept ShakeValue = std::same_as<T, Vec2> || std::same_as<T, Vec3>;

/// The value type a getter returns.
template <class Get>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<Get&>>;

class Tweens final : public EngineSystem {
public:
    // --- Any property through a getter and a setter. Set a target with SetTarget when the
    //     accessors reach into an object, so the tween dies with it. ---
    template <class Get, class Set>
    requires TweenValue<GetterValue<Get>> && std::invocable<Set&, GetterValue<Get>>
    static TweenHandle To(Get getter, Set setter, std::type_identity_t<GetterValue<Get>> endValue, float duration) {
        using T = GetterValue<Get>;
        return MakeValue<T>(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)), endValue,
                            duration);
    }
    /// A plain number from `from` to `to`, handed to `onValue` every step.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    /// The alpha of a colour property (red, green and blue kept).
    static TweenHandle Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                            float duration);
    /// Shakes a position-like property around its start and returns to it. `vibrato` is swings per
    /// second, `randomness` (0..180 degrees) how far each swing may turn from straight back;
    /// `fadeOut` lets the swings die down. Draws from Engine::Random when made.
    template <class Get, class Set>
    requires ShakeValue<GetterValue<Get>> && std::invocable<Set&, GetterValue<Get>>
    static TweenHandle Shake(Get getter, Set setter, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true) {
        using T = GetterValue<Get>;
        return MakeShake<T>(std::function<T()>(std::move(getter)), std::function<void(T)>(std::move(setter)), duration,
                            strength, vibrato, randomness, fadeOut);
    }

    // --- Transforms; the transform is the target. ---
    static TweenHandle Move(Transform& t, Vec3 end, float duration);
    static TweenHandle LocalMove(Transform& t, Vec3 end, float duration);
    /// World rotation in degrees.
    static TweenHandle Rotate(Transform& t, float endDegrees, float duration, RotateMode mode = RotateMode::Shortest);
    static TweenHandle LocalRotate(Transform& t, float endDegrees, float duration,
                                   RotateMode mode = RotateMode::Shortest);
    /// Local scale.
    static TweenHandle Scale(Transform& t, Vec3 end, float duration);
    static TweenHandle Scale(Transform& t, float end, float duration) {
        return Scale(t, Vec3{end, end, end}, duration);
    }
    static TweenHandle ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);

    static SequenceHandle NewSequence();

    // --- Many at once. Each returns how many tweens it reached. ---
    static int Kill(std::string_view id, bool complete = false);
    /// Tweens whose target is `target`.
    static int Kill(ObjectId target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(std::string_view id);
    static int Pause(std::string_view id);
    static int Play(std::string_view id);
    static int Restart(std::string_view id);
    static bool IsTweening(std::string_view id);
    /// Live tweens (sequences count once, not their contents).
    static int ActiveCount();

    /// Whether new tweens play at once (true unless changed).
    static void SetAutoPlay(bool autoPlay);
    static bool AutoPlay();

    /// Advances every playing tween; the frame loop calls it after routines.
    static void Update(float scaledDt, float realDt);
    /// Kills every tween and frees them (between tests).
    static void Clear();

    void AfterRoutines() override;

private:
    friend class Tween;
    friend class Sequence;
    friend Tween* detail::ResolveTween(uint32_t, uint32_t);
    friend Tween& detail::Inert<Tween>();
    friend Sequence& detail::Inert<Sequence>();
    Tweens() = default;
    static Tweens& Instance();
    static Tween& DeadTween();
    static Sequence& DeadSequence();

    template <TweenValue T>
    static TweenHandle MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration);
    template <ShakeValue T>
    static TweenHandle MakeShake(std::function<T()> getter, std::function<void(T)> setter, float duration,
                                 float strength, int vibrato, float randomness, bool fadeOut);
    /// Takes ownership of a new tween, gives it a handle slot and queues it.
    static Tween* Add(std::unique_ptr<Tween> tween);
    /// Hands a top-level tween over to a sequence.
    static std::unique_ptr<Tween> Adopt(Tween& tween);
    /// Frees a dead tween's handle slot (the object itself is freed after the update).
    static void Release(Tween& tween);
    template <class Fn>
    static int ForEachLive(Fn&& fn);
    void Compact();

    struct Slot {
        Tween* tween = nullptr;
        uint32_t generation = 1;
    };
    std::vector<std::unique_ptr<Tween>> tweens;
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "none"
    std::vector<uint32_t> freeSlots;
    bool updating = false;
    bool autoPlay = true;
};

}  // namespace Engine
