/*
 * Turns pointer drags into moves of the content's anchoredPosition and carries the motion on after
 * release. OnBeginDrag stores where the pointer and the content started, OnDrag places the content
 * relative to that pair, and LateUpdate springs or glides it once the drag ends. During a drag
 * LateUpdate instead measures the speed that the glide will start from. Rectangles are compared in
 * canvas units, and ParentScale converts the result to anchored units. Writes to the position go
 * through MoveContentTo, which also tells the listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
const Registrar<ScrollRect> registrar("ScrollRect");

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

/// Canvas units per unit of the content's anchored position.
Vec2 ParentScale(const RectTransform& rt) {
    // Callers divide by this scale, so a component near zero is replaced by 1e-6 to keep the
    // quotients finite.
    GameObject* parent = rt.gameObject().ParentObject();
    Vec2 s = parent ? RectTransform::PlacementOf(*parent).scale : Vec2{1, 1};
    if (std::fabs(s.x) < 1e-6f) s.x = 1e-6f;
    if (std::fabs(s.y) < 1e-6f) s.y = 1e-6f;
    return s;
}

/// How far a rubber band stretches when pulled `overStretch` beyond a view `viewSize` long.
float RubberDelta(float overStretch, float viewSize) {
    // The result grows with the pull but stays below viewSize. A pull of 100 on a view of 200
    // gives (1 - 1 / 1.275) * 200, about 43.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(int axis) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return 0;
    Rect view = v->CanvasRect(), box = c->CanvasRect();
    float vMin = At(view.min(), axis), cMin = At(box.min(), axis);
    float hidden = At(box.size(), axis) - At(view.size(), axis);
    // With nothing hidden there is no range to divide by, so the answer is just one end or the
    // other.
    if (hidden <= 1e-4f) return vMin > cMin + 1e-4f ? 1.0f : 0.0f;
    // With the view starting at 0 and 200 long, and content starting at -100 and 600 long, 400 is
    // hidden and the result is 100 / 400 = 0.25.
    return (vMin - cMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float t) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return;
    Rect view = v->CanvasRect(), box = c->CanvasRect();
    float hidden = At(box.size(), axis) - At(view.size(), axis);
    // The inverse of NormalizedPosition: t = 0.25 with 400 hidden puts the content's start 100
    // before the view's. t is not clamped, so values outside 0 to 1 place the content past its
    // ends.
    float wantedMin = At(view.min(), axis) - t * hidden;
    float move = (wantedMin - At(box.min(), axis)) / At(ParentScale(*c), axis);
    if (std::fabs(move) < 1e-5f) return;
    Vec2 pos = c->anchoredPosition;
    At(pos, axis) += move;
    // Ends a running glide, which would otherwise carry the content away from the requested place.
    speed = {};
    MoveContentTo(pos);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }

// extraMove and the result are in anchored units, so a caller can test a position before applying
// it and add the result straight to it. An axis that does not scroll is skipped.
Vec2 ScrollRect::OutOfBounds(Vec2 extraMove) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v || movementType == MovementType::Unrestricted) return {};
    Vec2 scale = ParentScale(*c);
    Rect view = v->CanvasRect(), box = c->CanvasRect();
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float cMin = At(box.min(), axis) + At(extraMove, axis) * At(scale, axis);
        float cMax = At(box.max(), axis) + At(extraMove, axis) * At(scale, axis);
        // Content shorter than the view is treated as view-long, around its pivot.
        float excess = At(view.size(), axis) - (cMax - cMin);
        // With a view of 200 and content of 100, a pivot of 0.5 adds 50 at both ends, so centred
        // content counts as in place. A pivot of 0 adds all 100 at the far end.
        if (excess > 0) {
            cMin -= excess * At(c->pivot, axis);
            cMax += excess * (1 - At(c->pivot, axis));
        }
        // A gap at the low end gives a negative minOffset: view 0 to 200 and content 50 to 650
        // yield -50. Content from -500 to 100 yields +100 through maxOffset. The 0.001 margin
        // ignores rounding noise.
        float minOffset = At(view.min(), axis) - cMin, maxOffset = At(view.max(), axis) - cMax;
        float offset = 0;
        if (minOffset < -0.001f)
            offset = minOffset;
        else if (maxOffset > 0.001f)
            offset = maxOffset;
        At(out, axis) = offset / At(scale, axis);
    }
    return out;
}

void ScrollRect::MoveContentTo(Vec2 anchored) {
    RectTransform* c = content.Get();
    // An unchanged position raises no event, so resting content does not call the listeners every
    // frame.
    if (!c || anchored == c->anchoredPosition) return;
    c->anchoredPosition = anchored;
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

bool ScrollRect::PointerToCanvas(Vec2 screen, Vec2& out) const {
    RectTransform* v = View();
    Canvas* canvas = v ? v->canvas() : nullptr;
    if (!canvas) return false;
    out = canvas->ScreenToCanvas(screen);
    return true;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    // From the press, not from where the drag threshold was passed: the content keeps under the finger.
    if (!isActiveAndEnabled() || !c || !PointerToCanvas(e.pressPosition, pointerStart)) return;
    // The drag takes over from any glide. pointerStart was already filled by the check above, and
    // contentStart completes the pair that OnDrag measures from.
    speed = {};
    contentStart = c->anchoredPosition;
    dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    Vec2 at;
    if (!dragging || !c || !PointerToCanvas(e.position, at)) return;
    Vec2 scale = ParentScale(*c);
    // Computed from the start of the drag and not from the last event, so rounding and rubber-band
    // resistance do not build up from one event to the next.
    Vec2 pos = contentStart + Vec2{(at.x - pointerStart.x) / scale.x, (at.y - pointerStart.y) / scale.y};
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    // OutOfBounds measures from the current rectangle, so it is given the difference between the
    // proposed and the current position.
    Vec2 offset = OutOfBounds(pos - c->anchoredPosition);
    // This puts the content exactly at the edge. Elastic then gives back part of the overshoot:
    // 100 too far on a view of 200 ends about 43 past the edge.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        RectTransform* v = View();
        Vec2 viewSize = v ? v->rect().size() : Vec2{};
        for (int axis = 0; axis < 2; ++axis)
            if (At(offset, axis) != 0) At(pos, axis) -= RubberDelta(At(offset, axis), At(viewSize, axis));
    }
    MoveContentTo(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time().UnscaledDeltaTime();  // menus scroll while the game is paused
    // The speed measurement below divides by dt.
    if (dt <= 0) return;
    Vec2 offset = OutOfBounds({});
    if (!dragging && (offset != Vec2{} || speed != Vec2{})) {
        Vec2 pos = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                // Springs back: most of the way within `elasticity` seconds.
                float k = 1 - std::exp(-3 * dt / std::fmax(elasticity, 1e-3f));
                // With elasticity 0.1 and a frame of 1/60 s, k is about 0.39. After 0.1 s about 5%
                // of the offset is left, whatever the frame rate.
                float step = At(offset, axis) * k;
                // The last 0.05 is covered in one step, because an exponential approach would
                // never arrive.
                At(pos, axis) += std::fabs(At(offset, axis) - step) < 0.05f ? At(offset, axis) : step;
                At(speed, axis) = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame length: at 0.135 a
                // speed of 1000 falls to 135 after one second however many frames it took.
                At(speed, axis) *= std::pow(decelerationRate, dt);
                // A speed below 1 is dropped to zero so that the glide ends and this block can go
                // idle.
                if (std::fabs(At(speed, axis)) < 1) At(speed, axis) = 0;
                At(pos, axis) += At(speed, axis) * dt;
            } else {
                At(speed, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += OutOfBounds(pos - c->anchoredPosition);
        MoveContentTo(pos);
    }
    if (dragging && inertia && hasPrevious) {
        Vec2 now = (c->anchoredPosition - previousPosition) / dt;
        // Blends in the newest speed, about 17% at 60 frames per second, so one uneven frame does
        // not decide the glide. From dt = 0.1 up the newest value replaces the old one.
        float k = Clamp01(dt * 10);
        speed = speed + (now - speed) * k;
    }
    // Recorded on idle frames too, so the first frame of a drag has a recent position to compare
    // with.
    previousPosition = c->anchoredPosition;
    hasPrevious = true;
}

void ScrollRect::OnDisable() {
    dragging = false;
    speed = {};
    // Makes the first frame after enabling only record a position, since the stored one may be out
    // of date.
    hasPrevious = false;
}

void ScrollRect::Fields(FieldVisitor& f) {
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("movementType", movementType);
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
}

}  // namespace Engine
