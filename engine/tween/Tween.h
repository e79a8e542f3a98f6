#pragma once
/// A tween animates one property from a start value to an end value over a duration with an ease,
/// optionally looping, after a delay, on the game's scaled time or on real time. Tweens are made
/// and run by Tweens (Tweens.h) and play at once unless auto-play is off:
///
///   TweenHandle h = Tweens::LocalMove(transform(), {0, 2, 0}, 0.5f)
///                       ->SetEase(Ease::OutBack)->SetLoops(2, LoopType::Yoyo)->SetId("panelIn");
///
/// The start value is read when the tween starts (after its delay). Keep a TweenHandle, never a
/// Tween*, beyond the current call: a handle reads as empty once the tween has died, and calls
/// through it then do nothing. A tween with a target object dies when the target is destroyed.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace Engine {

class GameObject;

/// Restart: every pass runs start -> end. Yoyo: odd passes run back. Incremental: each pass
/// continues from where the last one ended.
enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };
/// Shortest: the rotation ends at the end angle by the shortest way round. FullTurns: the angle is
/// tweened as a number, so a rotation to 720 makes two whole turns.
enum class RotateMode { Shortest = 0, FullTurns = 1 };

class Tween;
class Sequence;
template <class T>
class TweenRef;
using TweenHandle = TweenRef<Tween>;

class Tween {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Tweens come and go all through play: their memory is kept for the next one of its size.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    /// Blocks kept for reuse on this thread (for the tests).
    static std::size_t KeptBlocks();

    // --- Options; each returns this tween so they chain ---
    /// Ease::Unset restores the tween's default (OutQuad; Linear for shakes and sequences).
    Tween* SetEase(Ease ease);
    /// `loops` passes; -1 (or any negative) loops forever, 0 counts as 1.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds before the first pass (and again on Restart).
    Tween* SetDelay(float seconds);
    /// True: advances by real time, so it runs while the game is paused.
    Tween* SetUpdate(bool realTime);
    Tween* SetId(std::string id);
    /// The tween dies (without callbacks) once this object is destroyed.
    Tween* SetTarget(ObjectId target);
    Tween* SetTarget(const Object* target) { return SetTarget(target ? target->Id() : ObjectId{}); }
    template <class T>
    Tween* SetTarget(const Ref<T>& target) {
        return SetTarget(target.Id());
    }
    /// False keeps a completed tween alive, so it can be restarted or played backwards.
    Tween* SetAutoKill(bool autoKill);
    /// The end value counts as an offset from the start value.
    Tween* SetRelative(bool relative = true);
    /// After the last pass (never for endless loops, except through Complete).
    Tween* OnComplete(std::function<void()> callback);
    /// After every pass, the last one included.
    Tween* OnStepComplete(std::function<void()> callback);

    // --- Control; ignored on a dead tween and on a tween inside a sequence ---
    Tween* Play();
    Tween* Pause();
    /// Back to the start values and playing forwards, with the delay again unless told otherwise.
    Tween* Restart(bool includeDelay = true);
    Tween* PlayForward();
    /// Runs back to the start and stops there (no callbacks on the way).
    Tween* PlayBackwards();
    /// Jumps to the end and calls OnComplete (not OnStepComplete); auto-kill applies.
    Tween* Complete();
    /// Kills the tween; with `complete` it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);

    // --- State ---
    bool IsActive() const { return !killed; }
    bool IsPlaying() const { return !killed && playing; }
    bool IsComplete() const { return complete; }
    bool IsBackwards() const { return backwards; }
    bool IsRealTime() const { return realTime; }
    bool IsNested() const { return parent != nullptr; }
    /// Seconds of one pass, or of all passes (infinity for endless loops); delay excluded.
    double Duration(bool includeLoops = true) const;
    /// Seconds played, of all passes or of the current one; delay excluded.
    double Elapsed(bool includeLoops = true) const;
    /// -1 for endless.
    int Loops() const { return loops; }
    int CompletedLoops() const { return passesDone; }
    Ease GetEase() const { return ease; }
    const std::string& Id() const { return id; }
    ObjectId Target() const { return target; }
    TweenHandle Handle() const;

protected:
    enum class Callbacks { All, CompleteOnly, None };

    Tween(float passDuration, Ease defaultEase);

    /// Reads the start values (first time the tween runs).
    virtual void Startup() {}
    /// Shows the state at `passTime` seconds into pass `pass`.
    virtual void Apply(double passTime, int pass, Callbacks callbacks) = 0;
    /// The tween has just been killed.
    virtual void OnKilled() {}

    /// Eased progress of a pass, run backwards on the odd passes of a yoyo.
    float EasedProgress(double passTime, int pass) const;
    bool IsRelative() const { return relative; }
    LoopType GetLoopType() const { return loopType; }
    void SetPassDuration(float seconds);
    bool Started() const { return startedUp; }
    uint32_t Version() const { return version; }
    /// Target set and destroyed (or being destroyed).
    bool TargetDead() const;

    /// Moves to `t` seconds after the tween's slot starts in its sequence (its delay included).
    void SeekNested(double t, Callbacks callbacks);
    /// Delay plus all passes, endless loops counted once: the time a sequence gives it.
    double NestedSpan() const;

private:
    friend class Tweens;
    friend class Sequence;
    template <class>
    friend class TweenRef;

    /// One frame of playing time.
    void Advance(float dt);
    /// Moves the play head, firing pass ends crossed forwards; false when a callback interfered.
    bool MoveTo(double position, Callbacks callbacks);
    void Finish(Callbacks callbacks);
    void KillNow();
    double TotalDuration() const;
    bool Controllable() const { return !killed && !parent; }

    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    double position = 0;
    int loops = 1;
    int passesDone = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease;
    Ease defaultEase;
    bool realTime = false;
    bool autoKill = true;
    bool relative = false;
    bool playing = true;
    bool backwards = false;
    bool complete = false;
    bool startedUp = false;
    bool killed = false;
    uint32_t version = 0;  // bumped by every control, so a loop can tell a callback changed things
    Sequence* parent = nullptr;
    uint32_t slot = 0, generation = 0;
    std::string id;
    ObjectId target;
    // The target as last looked up (TargetDead), and the count of freed objects then.
    mutable ObjectId keptTarget;
    mutable uint64_t keptFreed = 0;
    mutable Object* keptObject = nullptr;
    mutable GameObject* keptOwner = nullptr;
    std::function<void()> onComplete, onStepComplete;
};

namespace detail {
Tween* ResolveTween(uint32_t slot, uint32_t generation);
/// A dead tween that ignores every call; what a dead handle's -> gives.
template <class T>
T& Inert();
template <>
Tween& Inert<Tween>();
template <>
Sequence& Inert<Sequence>();
}  // namespace detail

/// Weak handle to a tween. Empty once the tween has died; `->` on an empty handle reaches a
/// dead stand-in, so calls through it do nothing.
template <class T>
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(std::nullptr_t) {}
    TweenRef(T* tween) {
        if (tween && !tween->killed) {
            slot = tween->slot;
            generation = tween->generation;
        }
    }
    template <class U>
    requires(std::derived_from<U, T> && !std::same_as<U, T>) TweenRef(const TweenRef<U>& other)
        : slot(other.slot), generation(other.generation) {}

    /// The live tween, or null.
    T* Get() const { return static_cast<T*>(detail::ResolveTween(slot, generation)); }
    T* operator->() const {
        T* t = Get();
        return t ? t : &detail::Inert<T>();
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsActive() const { return Get() != nullptr; }
    void Reset() { slot = generation = 0; }
    bool operator==(const TweenRef&) const = default;

private:
    template <class>
    friend class TweenRef;
    uint32_t slot = 0, generation = 0;
};

}  // namespace Engine
