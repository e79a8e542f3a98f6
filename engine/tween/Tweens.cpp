/*
 * Creates tweens, owns them in one list and advances them from the frame loop. A factory wraps a
 * getter and setter in a value or shake tween; Add stores it, stamps it with a slot and
 * generation, and returns the pointer that handles are made from. A handle resolves only while its
 * slot still carries that generation. AfterRoutines passes both frame deltas to Update, which
 * advances playing tweens by index, then has Compact free the killed ones. Callbacks may add, kill
 * or adopt tweens during that pass, so entries are emptied or marked and erased only afterwards.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {

// Arithmetic on every tweenable value.
float Add(float a, float b) { return a + b; }
Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Sub(float a, float b) { return a - b; }
Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
// Channels are not clamped, because a difference may be negative: red going from 1 to 0.2 gives
// -0.8, which Add then applies in part on each step.
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Mul(float a, float s) { return a * s; }
Vec2 Mul(Vec2 a, float s) { return a * s; }
Vec3 Mul(Vec3 a, float s) { return a * s; }
Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

/// Signed difference from `from` to `to` the shortest way round, in (-180, 180].
float ShortestTurn(float from, float to) {
    // fmod keeps the sign of the difference and leaves it within one turn either way, so one
    // correction is enough: 350 to 10 gives -340, then 20. Exactly half a turn comes out as +180
    // from either side.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Tweens one value as start plus a share of change. Startup fixes both numbers when the tween
// first runs, and Apply computes every step from them, not from the property's current value, so
// steps do not add up rounding errors.
template <TweenValue T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter_, std::function<void(T)> setter_, T endValue_, float duration)
        : Tween(duration, DefaultEase), getter(std::move(getter_)), setter(std::move(setter_)), endValue(endValue_) {}

    std::optional<T> from;       // a fixed start instead of reading the property
    bool shortestAngle = false;  // float rotations in the Shortest mode

private:
    void Startup() override {
        start = from ? *from : getter();
        // Resolved here and not in the constructor, since SetRelative is chained on after the
        // tween has been made.
        T end = IsRelative() ? Add(start, endValue) : endValue;
        // Moves the end to the matching angle nearest the start: 350 to 10 becomes an end of 370,
        // so change is 20 and the setter receives values past 360. A relative end is already an
        // amount to turn and is left alone.
        if constexpr (std::is_same_v<T, float>)
            if (shortestAngle && !IsRelative()) end = start + ShortestTurn(start, end);
        change = Sub(end, start);
    }
    void Apply(double passTime, int pass, Callbacks) override {
        // Each incremental pass starts one whole change further on: with start 1 and change 5,
        // pass 2 runs from 11 to 16.
        T base = GetLoopType() == LoopType::Incremental ? Add(start, Mul(change, static_cast<float>(pass))) : start;
        setter(Add(base, Mul(change, EasedProgress(passTime, pass))));
    }

    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue;
    T start{}, change{};
};

// Shakes x and y around the start value along a path of random offsets. The path is drawn once in
// the constructor, so every loop of the tween repeats the same shake.
template <ShakeValue T>
class ShakeTween final : public Tween {
public:
    ShakeTween(std::function<T()> getter_, std::function<void(T)> setter_, float duration, float strength, int vibrato,
               float randomness, bool fadeOut)
        : Tween(duration, Ease::Linear), getter(std::move(getter_)), setter(std::move(setter_)) {
        // Swing points: each turns roughly back from the last, within `randomness` degrees;
        // the last one is the start itself.
        int swings = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 1)) * duration));
        randomness = Clamp(randomness, 0, 180);
        float angle = Random::Range(0.0f, 360.0f);
        // The count is vibrato times duration, cut to a whole number but at least 2: a vibrato of
        // 10 over 0.55 seconds gives 5 points.
        points.reserve(static_cast<size_t>(swings));
        for (int i = 0; i < swings - 1; ++i) {
            // With randomness 0 the swings go back and forth along one line; with 180 the next
            // direction can be anything.
            if (i > 0) angle += 180 + Random::Range(-randomness, randomness);
            // Five swings with fadeOut reach 1, 0.75, 0.5 and 0.25 of the strength before the
            // closing zero point. The minimum of two swings keeps the divisor above zero.
            float reach =
                fadeOut ? strength * static_cast<float>(swings - 1 - i) / static_cast<float>(swings - 1) : strength;
            points.push_back(Rotate({reach, 0}, angle));
        }
        points.push_back({});
    }

private:
    void Startup() override { start = getter(); }
    void Apply(double passTime, int pass, Callbacks) override {
        // Progress is spread evenly over the points, and segment i leads from point i - 1 to point
        // i, the first one from no offset. With 5 points, progress 0.5 gives 2.5: halfway from
        // point 1 to point 2.
        float along = EasedProgress(passTime, pass) * static_cast<float>(points.size());
        // Progress 1 would index one past the end. Held to the last segment, it gives f = 1 and so
        // lands on the last point.
        size_t i = std::min(static_cast<size_t>(along), points.size() - 1);
        Vec2 from = i == 0 ? Vec2{} : points[i - 1];
        float f = Clamp01(along - static_cast<float>(i));
        Vec2 offset = from + (points[i] - from) * f;
        // Offsets go onto a copy of the start, so they never pile up, and the z of a Vec3 keeps
        // its start value.
        T v = start;
        v.x += offset.x;
        v.y += offset.y;
        setter(v);
    }

    std::function<T()> getter;
    std::function<void(T)> setter;
    // Offsets from the start, not positions.
    std::vector<Vec2> points;
    T start{};
};

const bool resetHook = TestHooks::Add([] {
    Tweens::Clear();
    Tweens::SetAutoPlay(true);
});

}  // namespace

// --- Handles ---------------------------------------------------------------------------------

namespace detail {
// Slot 0 is what an empty handle holds, so it never resolves. A generation mismatch means the slot
// was released, and perhaps reused, after the handle was made.
Tween* ResolveTween(uint32_t slot, uint32_t generation) {
    const Tweens& m = Tweens::Instance();
    if (slot == 0 || slot >= m.slots.size()) return nullptr;
    const auto& s = m.slots[slot];
    return s.generation == generation ? s.tween : nullptr;
}
}  // namespace detail

Tweens& Tweens::Instance() {
    static Tweens manager;
    // Joins the frame loop on first use, which comes before any tween exists.
    static const bool registered = [] {
        Loop().AddSystem(&manager);
        return true;
    }();
    (void)registered;
    return manager;
}

// Takes ownership and must run before a handle is made, because the handle copies the slot and
// generation set here. A reused slot was already bumped by Release: one given up at generation 4
// comes back as 5, so old handles miss the new tween.
Tween* Tweens::Add(std::unique_ptr<Tween> tween) {
    Tweens& m = Instance();
    uint32_t index;
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m.slots.size());
        m.slots.push_back({});
    }
    Tween* raw = tween.get();
    m.slots[index].tween = raw;
    raw->slot = index;
    raw->generation = m.slots[index].generation;
    // Auto-play is read once, at this point; changing it later does not affect tweens already
    // added.
    raw->playing = m.autoPlay;
    m.tweens.push_back(std::move(tween));
    return raw;
}

// Hands ownership to the caller, or null if the list does not hold the tween. The slot is
// untouched, so existing handles still resolve. Emptying the entry instead of erasing it keeps the
// indices valid for a walk in progress.
std::unique_ptr<Tween> Tweens::Adopt(Tween& tween) {
    auto& list = Instance().tweens;
    // Usually the newest tweens: search from the back.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->get() == &tween) return std::move(*it);  // leaves an empty entry for Compact
    return nullptr;
}

void Tweens::Release(Tween& tween) {
    Tweens& m = Instance();
    if (tween.slot == 0 || tween.slot >= m.slots.size()) return;
    Slot& s = m.slots[tween.slot];
    if (s.tween != &tween) return;
    s.tween = nullptr;
    ++s.generation;  // stale handles stop resolving
    m.freeSlots.push_back(tween.slot);
    // With slot 0 a second Release returns early, so the same slot cannot enter the free list
    // twice.
    tween.slot = 0;
}

// --- Factories -------------------------------------------------------------------------------

template <TweenValue T>
TweenHandle Tweens::MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    return Add(std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration));
}
// The template body is only in this file, so each value type needs an instantiation here; a new
// one without it fails to link.
template TweenHandle Tweens::MakeValue<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle Tweens::MakeValue<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenHandle Tweens::MakeValue<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenHandle Tweens::MakeValue<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

template <ShakeValue T>
TweenHandle Tweens::MakeShake(std::function<T()> getter, std::function<void(T)> setter, float duration, float strength,
                              int vibrato, float randomness, bool fadeOut) {
    return Add(std::make_unique<ShakeTween<T>>(std::move(getter), std::move(setter), duration, strength, vibrato,
                                               randomness, fadeOut));
}
template TweenHandle Tweens::MakeShake<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, float, float, int, float,
                                             bool);
template TweenHandle Tweens::MakeShake<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, float, float, int, float,
                                             bool);

TweenHandle Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    auto t = std::make_unique<ValueTween<float>>([from] { return from; }, std::move(onValue), to, duration);
    // Startup takes this constant and skips the getter, as there is no property to read.
    t->from = from;
    return Add(std::move(t));
}

TweenHandle Tweens::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                         float duration) {
    // Only alpha is tweened. The setter reads the colour afresh on each step, so changes made to
    // red, green or blue during the fade are kept.
    return To([getter] { return getter().a; },
              [getter, setter](float a) {
                  Color c = getter();
                  c.a = a;
                  setter(c);
              },
              endAlpha, duration);
}

// The lambdas hold a plain reference to the Transform. SetTarget ties the tween's life to it, so
// that they are not called after it is destroyed; the other Transform factories rely on the same
// step.
TweenHandle Tweens::Move(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, end, duration)->SetTarget(&t);
}

TweenHandle Tweens::LocalMove(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.localPosition; }, [&t](Vec3 v) { t.SetLocalPosition(v); }, end, duration)->SetTarget(&t);
}

TweenHandle Tweens::Rotate(Transform& t, float endDegrees, float duration, RotateMode mode) {
    auto tween = std::make_unique<ValueTween<float>>([&t] { return t.rotation(); }, [&t](float v) { t.SetRotation(v); },
                                                     endDegrees, duration);
    // Set on the concrete type before Add returns a plain Tween pointer. From 350 to 10, Shortest
    // turns 20 degrees forwards, while FullTurns goes 340 back.
    tween->shortestAngle = mode == RotateMode::Shortest;
    return Add(std::move(tween))->SetTarget(&t);
}

TweenHandle Tweens::LocalRotate(Transform& t, float endDegrees, float duration, RotateMode mode) {
    auto tween = std::make_unique<ValueTween<float>>([&t] { return t.localRotation; },
                                                     [&t](float v) { t.SetLocalRotation(v); }, endDegrees, duration);
    tween->shortestAngle = mode == RotateMode::Shortest;
    return Add(std::move(tween))->SetTarget(&t);
}

TweenHandle Tweens::Scale(Transform& t, Vec3 end, float duration) {
    return To([&t] { return t.localScale; }, [&t](Vec3 v) { t.SetLocalScale(v); }, end, duration)->SetTarget(&t);
}

TweenHandle Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                                  bool fadeOut) {
    return Shake([&t] { return t.localPosition; }, [&t](Vec3 v) { t.SetLocalPosition(v); }, duration, strength, vibrato,
                 randomness, fadeOut)
        ->SetTarget(&t);
}

TweenHandle Tweens::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    return Shake([&t] { return t.localScale; }, [&t](Vec3 v) { t.SetLocalScale(v); }, duration, strength, vibrato,
                 randomness, fadeOut)
        ->SetTarget(&t);
}

SequenceHandle Tweens::NewSequence() {
    // Add returns the very object it was given, so the downcast is exact.
    auto* s = static_cast<Sequence*>(Add(std::unique_ptr<Tween>(new Sequence())));
    return SequenceHandle(s);
}

// --- Many at once ----------------------------------------------------------------------------

template <class Fn>
int Tweens::ForEachLive(Fn&& fn) {
    auto& list = Instance().tweens;
    int count = 0;
    // Tweens made by callbacks on the way are left alone; the list may grow meanwhile.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Tween* t = list[i].get();
        // Empty entries belong to adopted tweens, so operations by id or target do not reach
        // those. The count covers tweens for which fn returned true.
        if (t && !t->killed && fn(*t)) ++count;
    }
    return count;
}

int Tweens::Kill(std::string_view id, bool complete) {
    return ForEachLive([&](Tween& t) {
        if (t.id != id) return false;
        t.Kill(complete);
        return true;
    });
}

int Tweens::Kill(ObjectId target, bool complete) {
    // Without this, an empty target would match every tween that has none set.
    if (!target) return 0;
    return ForEachLive([&](Tween& t) {
        if (t.target != target) return false;
        t.Kill(complete);
        return true;
    });
}

// Tweens that OnComplete callbacks create along the way survive, because the walk stops at the
// size the list had at the start.
int Tweens::KillAll(bool complete) {
    return ForEachLive([&](Tween& t) {
        t.Kill(complete);
        return true;
    });
}

int Tweens::Complete(std::string_view id) {
    return ForEachLive([&](Tween& t) {
        if (t.id != id) return false;
        t.Complete();
        return true;
    });
}

// Counts the matching tweens, including ones that were already paused.
int Tweens::Pause(std::string_view id) {
    return ForEachLive([&](Tween& t) {
        if (t.id != id) return false;
        t.Pause();
        return true;
    });
}

int Tweens::Play(std::string_view id) {
    return ForEachLive([&](Tween& t) {
        if (t.id != id) return false;
        t.Play();
        return true;
    });
}

int Tweens::Restart(std::string_view id) {
    return ForEachLive([&](Tween& t) {
        if (t.id != id) return false;
        t.Restart();
        return true;
    });
}

bool Tweens::IsTweening(std::string_view id) {
    for (auto& t : Instance().tweens)
        if (t && !t->killed && t->playing && t->id == id) return true;
    return false;
}

// Paused tweens count too; killed ones still waiting for Compact do not.
int Tweens::ActiveCount() {
    return ForEachLive([](Tween&) { return true; });
}

void Tweens::SetAutoPlay(bool autoPlay) { Instance().autoPlay = autoPlay; }
bool Tweens::AutoPlay() { return Instance().autoPlay; }

// --- Running ---------------------------------------------------------------------------------

void Tweens::Update(float scaledDt, float realDt) {
    Tweens& m = Instance();
    if (m.updating) return;  // a callback cannot nest a second pass
    m.updating = true;
    // Index, not iterator: callbacks may add tweens; those wait for the next pass.
    for (size_t i = 0, n = m.tweens.size(); i < n; ++i) {
        // Fetched through the list each time, since a callback that adds a tween may reallocate
        // it. The list cannot shrink during the pass, so i stays in range.
        Tween* t = m.tweens[i].get();
        if (t && t->playing && !t->killed) t->Advance(t->realTime ? realDt : scaledDt);
    }
    m.updating = false;
    // Killed tweens are freed only now: a callback may kill the very tween whose Advance is still
    // running.
    m.Compact();
}

void Tweens::Compact() {
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return !t || t->killed; });
}

void Tweens::Clear() {
    Tweens& m = Instance();
    for (auto& t : m.tweens)
        if (t) t->KillNow();
    // During a pass the entries stay, marked as killed, and the Compact at its end removes them.
    if (!m.updating) m.tweens.clear();
}

void Tweens::AfterRoutines() { Update(Time().DeltaTime(), Time().UnscaledDeltaTime()); }

// --- Dead stand-ins --------------------------------------------------------------------------

namespace {
class DeadValue final : public Tween {
public:
    DeadValue() : Tween(0, DefaultEase) {}

private:
    void Apply(double, int, Callbacks) override {}
};
}  // namespace

Tween& Tweens::DeadTween() {
    static DeadValue dead;
    dead.killed = true;
    dead.playing = false;
    return dead;
}

Sequence& Tweens::DeadSequence() {
    static Sequence dead;
    dead.killed = true;
    dead.playing = false;
    return dead;
}

template <>
Tween& detail::Inert<Tween>() {
    return Tweens::DeadTween();
}

template <>
Sequence& detail::Inert<Sequence>() {
    return Tweens::DeadSequence();
}

}  // namespace Engine
