/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. A press
 * or drag goes through SetFromPointer, which turns the screen point into a fraction of the track,
 * and then through SetNormalizedValue to Set. Set clamps, stores, updates the visuals and
 * notifies, in that order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {
namespace {
const Registrar<Slider> registrar("Slider");

float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float Slider::ClampValue(float v) const {
    // Taking the smaller and larger limit lets the range run backwards, with minimum above
    // maximum.
    v = Clamp(v, std::fmin(minimum, maximum), std::fmax(minimum, maximum));
    return whole ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // Compared after clamping, so asking for 1.5 on a 0 to 1 slider already at 1 changes nothing
    // and calls no listener.
    if (next == current) return;
    current = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    if (v == minimum) return;
    minimum = v;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maximum) return;
    maximum = v;
    Set(current, true);
    // Set returns early when the value itself is unchanged, yet its place on the track may have
    // moved: a value of 5 goes from the middle to a quarter when the maximum rises from 10 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == whole) return;
    whole = v;
    Set(current, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as 0.
    if (std::fabs(maximum - minimum) < 1e-6f) return 0;
    return Clamp01((current - minimum) / (maximum - minimum));
}

// Whole numbers are rounded later, in ClampValue: 0.37 of 0 to 10 becomes 3.7 and then 4.
void Slider::SetNormalizedValue(float t) { SetValue(Lerp(minimum, maximum, Clamp01(t))); }

void Slider::UpdateVisuals() {
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Only the anchors along the sliding axis change. At t = 0.25 a reversed slider fills from
        // 0.75 to 1 with its handle at 0.75.
        Axis(fill->anchorMin, axis) = reverse ? 1 - t : 0;
        Axis(fill->anchorMax, axis) = reverse ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Axis(handle->anchorMin, axis) = reverse ? 1 - t : t;
        Axis(handle->anchorMax, axis) = reverse ? 1 - t : t;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The track is the area the handle (or else the fill) moves in.
    RectTransform* track = nullptr;
    // The handle's parent is preferred. The fill's parent is tried only if the handle yielded no
    // track, and the slider's own rectangle comes last.
    for (RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
        if (track || !part) continue;
        if (GameObject* parent = part->gameObject().ParentObject()) track = parent->GetComponent<RectTransform>();
    }
    if (!track) track = GetComponent<RectTransform>();
    Vec2 local;
    if (!track || !track->ScreenPointToLocalPoint(screen, local)) return;
    Rect r = track->rect();
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // The rectangle's origin is subtracted because local points need not start at its corner: x =
    // 50 in a track from -100, 200 long, gives 0.75.
    float t = Clamp01(axis == 0 ? (local.x - r.x) / length : (local.y - r.y) / length);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base handler runs first, so the pressed tint is set before the value jumps to the
    // pointer and listeners run.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Checked on each drag event, so a slider that is switched off in mid-drag stops following the
    // pointer.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Awake() {
    // Fields hands out the members directly, without clamping, so the starting value is brought
    // into range here. No listener is called.
    current = ClampValue(current);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("direction", direction);
    f("minValue", minimum);
    f("maxValue", maximum);
    f("wholeNumbers", whole);
    f("value", current);
}

}  // namespace Engine
