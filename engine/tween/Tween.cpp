/*
 * Moves a tween along a timeline of equal passes and hands each step to the subclass through
 * Apply. Advance handles the delay and frame time, SeekNested takes its time from a parent
 * sequence, and both end in MoveTo, which crosses pass ends, runs callbacks and calls Finish at
 * the end. User callbacks can change the tween in the middle of a step, so the controls raise a
 * version number and the running step stops when it differs. Memory for tweens is recycled through
 * free lists kept per thread.
 */
#include "engine/tween/Tween.h"

#include <sanitizer/asan_interface.h>  // no-ops unless built with AddressSanitizer

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Changes.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

namespace Engine {
namespace {

// Freed tween blocks by size class, linked through their first bytes.
constexpr std::size_t BlockGrain = 64, BlockClasses = 16;
struct FreeBlock {
    FreeBlock* next;
};
// Plain data, valid for the whole life of the thread, so a tween freed during its teardown
// still finds it.
struct Kept {
    FreeBlock* lists[BlockClasses];
    bool closed;  // the thread is ending: blocks go back to the heap
};
thread_local constinit Kept kept{};
// Hands the kept blocks back when the thread ends.
struct KeptCloser {
    ~KeptCloser() {
        // Set first, so that a tween freed from now on goes to the heap and not onto a list nobody
        // empties again.
        kept.closed = true;
        for (std::size_t c = 0; c < BlockClasses; ++c)
            while (FreeBlock* b = kept.lists[c]) {
                kept.lists[c] = b->next;
                // The heap must get back a block that is readable in full; only the link at its
                // front was left unpoisoned.
                ASAN_UNPOISON_MEMORY_REGION(b, (c + 1) * BlockGrain);
                ::operator delete(b);
            }
    }
};
thread_local KeptCloser closer;

// Sizes 1 to 64 give class 0, 65 gives 1 and 1024 gives 15; from 1025 on the class is out of range
// and the plain heap is used.
std::size_t BlockClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / BlockGrain; }

}  // namespace

// A new block gets the full size of its class, so any later size of that class fits in it: 200
// bytes is class 3 and takes 256.
void* Tween::operator new(std::size_t size) {
    std::size_t c = BlockClass(size);
    if (c >= BlockClasses) return ::operator new(size);
    if (FreeBlock* b = kept.lists[c]) {
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<char*>(b) + sizeof(FreeBlock),
                                    (c + 1) * BlockGrain - sizeof(FreeBlock));
        kept.lists[c] = b->next;
        return b;
    }
    return ::operator new((c + 1) * BlockGrain);
}

// The size has to be that of the real type, which the virtual destructor provides when a sequence
// is deleted as a Tween. A block joins the list of the thread that frees it.
void Tween::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = BlockClass(size);
    if (c >= BlockClasses || kept.closed) {
        ::operator delete(p);
        return;
    }
    (void)&closer;  // registers the closer on this thread's first kept block
    auto* b = static_cast<FreeBlock*>(p);
    b->next = kept.lists[c];
    kept.lists[c] = b;
    // A kept block reads as freed memory to AddressSanitizer until it is handed out again, so a
    // tween used after its death is still caught.
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(b) + sizeof(FreeBlock), (c + 1) * BlockGrain - sizeof(FreeBlock));
}

// Counts the calling thread's blocks only.
std::size_t Tween::KeptBlocks() {
    std::size_t n = 0;
    for (FreeBlock* head : kept.lists)
        for (FreeBlock* b = head; b; b = b->next) ++n;
    return n;
}

Tween::Tween(float passDuration, Ease defaultEase_)
    : duration(std::max(0.0f, passDuration)), ease(defaultEase_), defaultEase(defaultEase_) {}

Tween::~Tween() = default;

TweenHandle Tween::Handle() const { return TweenHandle(const_cast<Tween*>(this)); }

// --- Options ---------------------------------------------------------------------------------

Tween* Tween::SetEase(Ease e) {
    // Setters do nothing on a killed tween but still return it, so a chain of calls can go on.
    if (killed) return this;
    ease = e == Ease::Unset ? defaultEase : e;
    return this;
}

Tween* Tween::SetLoops(int count, LoopType type) {
    if (killed) return this;
    // A count of 0 becomes one pass, and any negative count becomes -1, endless.
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    if (killed) return this;
    delay = std::max(0.0f, seconds);
    // Once the tween has started, a new delay counts only from the next Restart that includes it.
    if (!startedUp) delayLeft = delay;
    return this;
}

Tween* Tween::SetUpdate(bool realTime_) {
    if (!killed) realTime = realTime_;
    return this;
}

Tween* Tween::SetId(std::string id_) {
    if (!killed) id = std::move(id_);
    return this;
}

Tween* Tween::SetTarget(ObjectId target_) {
    if (!killed) target = target_;
    return this;
}

Tween* Tween::SetAutoKill(bool autoKill_) {
    if (!killed) autoKill = autoKill_;
    return this;
}

Tween* Tween::SetRelative(bool relative_) {
    if (!killed) relative = relative_;
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    if (!killed) onComplete = std::move(callback);
    return this;
}

Tween* Tween::OnStepComplete(std::function<void()> callback) {
    if (!killed) onStepComplete = std::move(callback);
    return this;
}

// --- Control ---------------------------------------------------------------------------------

Tween* Tween::Play() {
    if (!Controllable() || playing) return this;
    if (backwards ? (startedUp && position <= 0) : complete) return this;  // nothing left to play
    playing = true;
    return this;
}

Tween* Tween::Pause() {
    if (!Controllable()) return this;
    playing = false;
    // Stops a step under way when the pause comes from one of its callbacks.
    ++version;
    return this;
}

Tween* Tween::Restart(bool includeDelay) {
    if (!Controllable()) return this;
    ++version;
    if (TargetDead()) {
        KillNow();
        return this;
    }
    backwards = false;
    complete = false;
    delayLeft = includeDelay ? delay : 0;
    // Puts the property back at once, without a new Startup, so the start value read the first
    // time is kept. A tween not yet started has nothing to put back.
    if (startedUp) {
        passesDone = 0;
        position = 0;
        Apply(0, 0, Callbacks::None);
    }
    playing = true;
    return this;
}

Tween* Tween::PlayForward() {
    if (!Controllable()) return this;
    if (backwards) {
        backwards = false;
        ++version;
    }
    if (!complete) playing = true;
    return this;
}

Tween* Tween::PlayBackwards() {
    if (!Controllable()) return this;
    if (!backwards) {
        backwards = true;
        ++version;
    }
    // At the start, or before it has started, there is nothing to rewind, so only the direction
    // changes.
    if (startedUp && position > 0) {
        playing = true;
        complete = false;
    }
    return this;
}

Tween* Tween::Complete() {
    if (!Controllable() || complete) return this;
    ++version;
    if (TargetDead()) {
        KillNow();
        return this;
    }
    backwards = false;
    delayLeft = 0;
    if (loops < 0) {
        // Endless: end the pass under way.
        if (!startedUp) {
            startedUp = true;
            Startup();
        }
        // Kept in a local because callbacks run inside Apply may change passesDone.
        int pass = passesDone;
        Apply(duration, pass, Callbacks::CompleteOnly);
        if (killed) return this;
        passesDone = pass + 1;
        position = static_cast<double>(passesDone) * duration;
        Finish(Callbacks::CompleteOnly);
    } else {
        // Passes still to go are each applied at their end, but OnStepComplete stays silent since
        // it needs Callbacks::All.
        MoveTo(TotalDuration(), Callbacks::CompleteOnly);
    }
    return this;
}

void Tween::Kill(bool completeFirst) {
    if (!Controllable()) return;
    if (completeFirst && !complete) Complete();
    // Complete may already have killed the tween through autoKill.
    if (!killed) KillNow();
}

// --- State -----------------------------------------------------------------------------------

double Tween::TotalDuration() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(loops) * duration;
}

double Tween::Duration(bool includeLoops) const { return includeLoops ? TotalDuration() : duration; }

double Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return position;
    // A finished tween stays in its last pass: two loops of 0.5 s at position 1.0 give 0.5, not 0.
    int pass = loops >= 0 ? std::min(passesDone, loops - 1) : passesDone;
    return position - static_cast<double>(pass) * duration;
}

double Tween::NestedSpan() const { return delay + static_cast<double>(std::max(loops, 1)) * duration; }

void Tween::SetPassDuration(float seconds) { duration = std::max(0.0f, seconds); }

float Tween::EasedProgress(double passTime, int pass) const {
    // A zero-length pass counts as finished, which also avoids dividing by zero.
    double t = duration > 0 ? passTime / duration : 1.0;
    // Odd passes mirror the time before easing, so the way back retraces the same curve.
    if (loopType == LoopType::Yoyo && pass % 2 == 1) t = 1 - t;
    return Evaluate(ease, static_cast<float>(t));
}

bool Tween::TargetDead() const {
    if (!target) return false;
    // Asked on every step: the target is looked up again only after an object was freed.
    if (keptTarget != target || keptFreed != ObjectsFreed()) {
        Object* o = Object::Find(target);
        if (!o) return true;
        keptTarget = target;
        keptFreed = ObjectsFreed();
        keptObject = o;
        // A component dies with its object, which may be marked while the component is not.
        auto* c = dynamic_cast<Component*>(o);
        keptOwner = c ? &c->gameObject() : nullptr;
    }
    // Read on every call, since an object can be marked for destruction without any object having
    // been freed yet.
    return keptObject->IsDestroying() || (keptOwner && keptOwner->IsDestroying());
}

// --- Running ---------------------------------------------------------------------------------

void Tween::Advance(float dt) {
    if (killed || !playing) return;
    if (TargetDead()) {
        KillNow();
        return;
    }
    // The delay holds back forward play only. With 0.010 left and a frame of 0.016, the tween
    // moves by 0.006.
    if (!backwards && delayLeft > 0) {
        delayLeft -= dt;
        if (delayLeft > 0) return;
        dt = -delayLeft;  // the rest of the frame counts
        delayLeft = 0;
    }
    MoveTo(backwards ? position - dt : position + dt, Callbacks::All);
}

// False means that the tween finished, died or was changed by a callback, and the step ended
// early.
bool Tween::MoveTo(double to, Callbacks callbacks) {
    if (killed) return false;
    if (TargetDead()) {
        // A nested tween belongs to its sequence, so it is skipped here and not killed.
        if (!parent) KillNow();
        return false;  // never touch a dead target
    }
    const double total = TotalDuration();
    to = std::clamp(to, 0.0, total);
    const uint32_t v = version;
    // A first step has to go on even when it lands on position 0, so that the start value gets
    // applied.
    const bool fresh = !startedUp;
    if (fresh) {
        startedUp = true;
        Startup();
    } else if (to == position) {
        return true;  // leaves the property alone, so a finished tween in a sequence does not fight the next one
    }

    if (to > position || fresh) {
        // Each pass end crossed is applied in turn, so a long frame skips none. With duration 1,
        // three loops and a move from 0.5 to 2.25, passes 0 and 1 are applied at their ends, then
        // pass 2 at 0.25.
        while (loops < 0 || passesDone < loops) {
            double passEnd = static_cast<double>(passesDone + 1) * duration;
            if (passEnd > to) break;
            Apply(duration, passesDone, callbacks);
            if (killed || version != v) return false;
            position = passEnd;
            ++passesDone;
            if (callbacks == Callbacks::All && onStepComplete) {
                onStepComplete();
                if (killed || version != v) return false;
            }
            if (loops >= 0 && passesDone == loops) {
                Finish(callbacks);
                return false;
            }
            if (duration <= 0) {  // endless zero-length passes: one per update
                to = position;
                break;
            }
        }
    } else {
        while (passesDone > 0 && static_cast<double>(passesDone) * duration > to) --passesDone;
        // Playing forward to the end again will call Finish, and with it OnComplete, once more.
        complete = false;
    }

    position = to;
    int pass = loops >= 0 ? std::min(passesDone, loops - 1) : passesDone;
    double passTime = std::clamp(to - static_cast<double>(pass) * duration, 0.0, static_cast<double>(duration));
    Apply(passTime, pass, callbacks);
    if (killed || version != v) return false;
    if (backwards && to <= 0 && !parent) playing = false;  // rewound: stop at the start
    return true;
}

void Tween::Finish(Callbacks callbacks) {
    // Set before the callback, so that a Restart inside it can clear the flag and have the last
    // word.
    complete = true;
    if (!parent) playing = false;
    const uint32_t v = version;
    if (callbacks != Callbacks::None && onComplete) {
        onComplete();
        if (killed || version != v) return;  // the callback restarted, reversed or killed it
    }
    // A nested tween outlives its end, because its sequence may rewind or loop over it.
    if (!parent && autoKill) KillNow();
}

void Tween::KillNow() {
    if (killed) return;
    // Marked first, so a second call made during OnKilled returns at once. Release comes last, and
    // the tween is not used after it.
    killed = true;
    playing = false;
    ++version;
    OnKilled();
    Tweens::Release(*this);
}

void Tween::SeekNested(double t, Callbacks callbacks) {
    // The delay is taken off the sequence's time here, as nested tweens do not use delayLeft: with
    // a delay of 0.2, time 0.5 seeks to 0.3. A time inside the delay takes a started tween back to
    // 0.
    double p = t - delay;
    if (p < 0) {
        if (!startedUp) return;  // not reached yet: leave the property alone
        p = 0;
    }
    MoveTo(p, callbacks);
}

}  // namespace Engine
