/*
 * Runs a timeline as a tween whose moving value is its own time. Adding an item takes ownership of
 * a tween or stores a callback and stretches the pass duration to cover it; Startup then sorts the
 * items once. On each step Apply turns pass progress into sequence time, and SeekItems brings the
 * items to it, in start order going forward and in reverse going back.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/tween/Tweens.h"

namespace Engine {

Sequence::Sequence() : Tween(0, Ease::Linear) {}

Sequence::~Sequence() = default;

// Items are sorted once, at startup, so a later addition would be out of order.
bool Sequence::CanAdd() const { return IsActive() && !IsNested() && !Started(); }

void Sequence::AddTween(double at, TweenHandle handle) {
    Tween* t = handle.Get();
    if (!CanAdd() || !t || t == this || t->IsNested()) return;
    std::unique_ptr<Tween> owned = Tweens::Adopt(*t);
    if (!owned) return;
    t->parent = this;
    if (t->loops < 0) t->loops = 1;
    // The sequence drives it from its own start, whatever it did before.
    t->position = 0;
    t->passesDone = 0;
    t->complete = false;
    t->backwards = false;
    at = std::max(0.0, at);
    lastStart = at;
    // The length is the furthest end so far: 0.4 s plus an insert at 0.3 spanning 0.5 gives 0.8.
    SetPassDuration(static_cast<float>(std::max(Duration(false), at + t->NestedSpan())));
    items.push_back({at, std::move(owned), {}, false});
}

Sequence* Sequence::Append(TweenHandle tween) {
    AddTween(Duration(false), tween);
    return this;
}

Sequence* Sequence::Join(TweenHandle tween) {
    AddTween(lastStart, tween);
    return this;
}

Sequence* Sequence::Insert(float atTime, TweenHandle tween) {
    AddTween(atTime, tween);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    if (CanAdd()) SetPassDuration(static_cast<float>(Duration(false) + std::max(0.0f, seconds)));
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(static_cast<float>(Duration(false)), std::move(callback));
}

Sequence* Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (!CanAdd()) return this;
    double at = std::max(0.0f, atTime);
    items.push_back({at, nullptr, std::move(callback), false});
    SetPassDuration(static_cast<float>(std::max(Duration(false), at)));
    return this;
}

void Sequence::Startup() {
    // Stable, so items with equal start times run in the order they were added.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
}

void Sequence::Apply(double passTime, int pass, Callbacks callbacks) {
    const double length = Duration(false);
    if (pass != lastPass) {
        bool later = pass > lastPass;
        lastPass = pass;
        if (GetLoopType() != LoopType::Yoyo) {
            // A new restart pass begins from the start; going back a pass begins from the end.
            double from = later ? 0 : length;
            // Runs silently: a later pass rewinds the items and re-arms the callbacks, an earlier
            // one moves them to their ends and marks the callbacks fired.
            if (!SeekItems(from, !later, Callbacks::None)) return;
            lastTime = from;
        }
    }
    double s = static_cast<double>(EasedProgress(passTime, pass)) * length;
    // Equal counts as forward, so a callback at time 0 fires on the very first step.
    bool forward = s >= lastTime;
    lastTime = s;
    SeekItems(s, forward, callbacks);
}

bool Sequence::SeekItems(double s, bool forward, Callbacks callbacks) {
    const uint32_t v = Version();
    auto visit = [&](Item& item) {
        if (item.tween) {
            if (forward) {
                if (s >= item.at) item.tween->SeekNested(s - item.at, callbacks);
            } else if (item.tween->Started()) {
                item.tween->SeekNested(s - item.at, Callbacks::None);
            }
        } else if (forward) {
            if (!item.fired && s >= item.at) {
                // Set before the call, so a callback that moves the sequence again does not fire
                // twice.
                item.fired = true;
                if (callbacks != Callbacks::None && item.callback) item.callback();
            }
        } else if (s < item.at) {
            item.fired = false;
        }
        // A callback may kill, pause or restart the sequence; the rest of this walk would then be
        // out of date.
        return IsActive() && Version() == v;
    };
    if (forward) {
        for (Item& item : items)
            if (!visit(item)) return false;
    } else {
        // In reverse, the earliest of several tweens on one property writes last and leaves its
        // start value.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!visit(*it)) return false;
    }
    return true;
}

void Sequence::OnKilled() {
    for (Item& item : items)
        if (item.tween) item.tween->KillNow();
}

}  // namespace Engine
