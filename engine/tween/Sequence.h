#pragma once
/// A sequence plays tweens, pauses and callbacks on one timeline, for chains such as a panel that
/// slides in and then pops its buttons:
///
///   SequenceHandle s = Tweens::NewSequence();
///   s->Append(Tweens::LocalMove(panel, {0, 0, 0}, 0.4f))
///    ->Join(Tweens::To(getAlpha, setAlpha, 1.0f, 0.4f))
///    ->AppendInterval(0.1f)
///    ->Append(Tweens::Scale(button, 1.0f, 0.2f))
///    ->AppendCallback([] { ... });
///
/// A tween added to a sequence belongs to it: its own controls are ignored from then on, it starts
/// (reads its start value) when the sequence reaches it, and endless loops count as one pass.
/// Configure a tween before adding it; add everything before the sequence first runs.
/// Incremental loops of a whole sequence replay like Restart.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence final : public Tween {
public:
    ~Sequence() override;

    /// Adds `tween` after everything added so far.
    Sequence* Append(TweenHandle tween);
    /// Starts `tween` together with the tween added last.
    Sequence* Join(TweenHandle tween);
    /// Starts `tween` at `atTime` seconds into the sequence.
    Sequence* Insert(float atTime, TweenHandle tween);
    /// Leaves a pause after everything added so far.
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(std::function<void()> callback);
    Sequence* InsertCallback(float atTime, std::function<void()> callback);

private:
    friend class Tweens;
    Sequence();

    struct Item {
        double at = 0;
        std::unique_ptr<Tween> tween;  // or a callback
        std::function<void()> callback;
        bool fired = false;
    };

    bool CanAdd() const;
    void AddTween(double at, TweenHandle tween);
    void Startup() override;
    void Apply(double passTime, int pass, Callbacks callbacks) override;
    void OnKilled() override;
    /// Moves every item to sequence time `s`; false when a callback interfered.
    bool SeekItems(double s, bool forward, Callbacks callbacks);

    std::vector<Item> items;  // sorted by start time at startup
    double lastTime = 0;
    double lastStart = 0;
    int lastPass = 0;
};

using SequenceHandle = TweenRef<Sequence>;

}  // namespace Engine
