#pragma once
/// The rectangle of a UI element, placed in its parent's rectangle by anchors, pivot, anchored
/// position and size delta. It sits next to the object's Transform, whose localScale scales the
/// element (and its children) about its pivot; the Transform's position is not used by UI.
///
/// Canvas units have their origin at the canvas's lower left with y growing upwards; screen
/// points are window pixels with the origin at the top left, like pointer positions. All the
/// layout math lives here: PlaceChild is the one place a child's rectangle is computed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Canvas;

/// A rectangle given by its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    /// The overlap of two rectangles (empty, at a's corner, when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);
    static Rect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    bool operator==(const Rect&) const = default;
};

/// Where an element sits on its canvas: its pivot point in canvas units, the scale it inherits
/// from its own and its parents' transforms, and its rectangle relative to the pivot (unscaled).
struct UIPlacement {
    Vec2 pivot;
    Vec2 scale{1, 1};
    Rect local;

    /// The rectangle in canvas units, scale applied (a negative scale mirrors it in place).
    Rect CanvasRect() const;
    /// A point given relative to the pivot, unscaled, in canvas units.
    Vec2 ToCanvas(Vec2 local) const { return {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y}; }
};

class RectTransform final : public Component {
public:
    /// Corners of the parent's rectangle the element's corners are tied to: (0, 0) lower left,
    /// (1, 1) upper right. Equal anchors give a fixed-size element; (0, 0)-(1, 1) stretches.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the element that anchoredPosition places: (0.5, 0.5) is its centre.
    Vec2 pivot{0.5f, 0.5f};
    /// Pivot offset from the anchor reference point, canvas units.
    Vec2 anchoredPosition{0, 0};
    /// Size beyond the span of the anchors, canvas units (the size itself for equal anchors).
    Vec2 sizeDelta{100, 100};

    /// The rectangle relative to the pivot, unscaled (x, y is the lower-left corner).
    Rect rect() const;
    /// Where the element sits on its canvas (walks up to the canvas).
    UIPlacement Placement() const;
    /// The rectangle in canvas units, transform scales applied.
    Rect CanvasRect() const { return Placement().CanvasRect(); }
    /// The rectangle in window pixels (x, y is the top-left corner); empty without a canvas.
    Rect ScreenRect() const;
    /// The root canvas above (or on) this element; null when there is none.
    Canvas* canvas() const;

    /// Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// Projects a screen point into this rectangle's local space (relative to the pivot,
    /// unscaled). False without a canvas or with a zero scale.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    /// The placement of `child` (null: a plain object, which fills its parent) inside `parent`,
    /// with `childScale` the child's transform scale.
    static UIPlacement PlaceChild(const UIPlacement& parent, const RectTransform* child, Vec2 childScale);
    /// The placement of a UI object, whether or not it has a RectTransform (walks up to the canvas).
    static UIPlacement PlacementOf(const GameObject& go);

    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
