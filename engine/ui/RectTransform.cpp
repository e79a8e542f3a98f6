/*
 * Works out where UI elements sit by climbing to the root canvas and placing each rectangle inside
 * its parent's on the way back. Placements are not stored here, so each query repeats the climb
 * and sees the current fields. Rectangles stay unscaled and relative to their pivot until they are
 * converted to canvas units, and screen conversions go through the root canvas.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
const Registrar<RectTransform> registrar("RectTransform");

Vec2 ScaleOf(const GameObject& go) {
    const Vec3& s = go.transform().localScale;
    return {s.x, s.y};
}
}  // namespace

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles with a gap between them would otherwise get a negative size.
    if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect UIPlacement::CanvasRect() const {
    Vec2 a = ToCanvas(local.min()), b = ToCanvas(local.max());
    // A negative scale swaps the corners, so they are sorted again to keep the size positive.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

// In a parent whose local x runs from -100 to 100, a child with anchors and pivot 0.5, offset 10
// and sizeDelta 50 has its reference at 0, its pivot at 10 and a local x from -25 to 25.
UIPlacement RectTransform::PlaceChild(const UIPlacement& parent, const RectTransform* child, Vec2 childScale) {
    const Rect& area = parent.local;
    Vec2 aMin = child ? child->anchorMin : Vec2{0, 0};
    Vec2 aMax = child ? child->anchorMax : Vec2{1, 1};
    Vec2 pivot = child ? child->pivot : Vec2{0.5f, 0.5f};
    Vec2 offset = child ? child->anchoredPosition : Vec2{};
    Vec2 extra = child ? child->sizeDelta : Vec2{};
    float w = (aMax.x - aMin.x) * area.width + extra.x;
    float h = (aMax.y - aMin.y) * area.height + extra.y;
    // The anchor reference point: where the pivot would sit with a zero anchored position.
    Vec2 reference{area.x + Lerp(aMin.x, aMax.x, pivot.x) * area.width,
                   area.y + Lerp(aMin.y, aMax.y, pivot.y) * area.height};
    UIPlacement out;
    // The offset is in the parent's units, so only the parent's scale moves the pivot; the child's
    // own scale affects its rectangle and its descendants.
    out.pivot = parent.ToCanvas(reference + offset);
    out.scale = {parent.scale.x * childScale.x, parent.scale.y * childScale.y};
    out.local = {-pivot.x * w, -pivot.y * h, w, h};
    return out;
}

UIPlacement RectTransform::PlacementOf(const GameObject& go) {
    // The climb stops at a root canvas. A nested canvas is placed like any other element, and with
    // no root canvas the topmost object sits in an empty default placement.
    if (auto* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootPlacement();
    GameObject* parent = go.ParentObject();
    UIPlacement above = parent ? PlacementOf(*parent) : UIPlacement{};
    return PlaceChild(above, go.GetComponent<RectTransform>(), ScaleOf(go));
}

UIPlacement RectTransform::Placement() const { return PlacementOf(gameObject()); }

Rect RectTransform::rect() const { return Placement().local; }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Later finds overwrite earlier ones, so the topmost canvas remains.
    for (const GameObject* g = &gameObject(); g; g = g->ParentObject())
        if (auto* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    Rect r = CanvasRect();
    // Canvas y grows upwards, so the top edge is y plus height.
    Vec2 topLeft = c->CanvasToScreen({r.x, r.y + r.height});
    float s = c->scaleFactor();
    return {topLeft.x, topLeft.y, r.width * s, r.height * s};
}

Vec2 RectTransform::offsetMin() const {
    // With position 10, size 100 and pivot 0.5, the offsets are -40 and 60.
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    // Shifts the pivot so the upper-right corner stays put. Moving the minimum from -40 to -20
    // makes the size 80 and the position 20, and the maximum is still 60.
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    // The mirror case: the lower-left corner stays put.
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    GameObject* parent = gameObject().ParentObject();
    // Without a parent the area is zero, so sizeDelta becomes the size itself.
    Vec2 area = parent ? PlacementOf(*parent).local.size() : Vec2{};
    // Solves PlaceChild's size formula for sizeDelta: size 150 across a full span of 200 gives
    // -50.
    if (axis == 0)
        sizeDelta.x = size - area.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - area.y * (anchorMax.y - anchorMin.y);
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    UIPlacement p = Placement();
    // A scale near zero cannot be inverted, and `local` is left untouched.
    if (std::fabs(p.scale.x) < 1e-6f || std::fabs(p.scale.y) < 1e-6f) return false;
    Vec2 at = c->ScreenToCanvas(screen);
    // The inverse of UIPlacement::ToCanvas.
    local = {(at.x - p.pivot.x) / p.scale.x, (at.y - p.pivot.y) / p.scale.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // The point and rect() are both unscaled and relative to the pivot, so they compare directly.
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

void RectTransform::Fields(FieldVisitor& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
}

}  // namespace Engine
