#pragma once
/// A scroll view: the content rectangle moves inside the viewport when dragged, keeps gliding
/// after release when inertia is on, and stays within the viewport (clamped) or springs back
/// (elastic). Horizontal by default. Put a RectMask2D on the viewport to clip the content.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    /// The visible area; this object's rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    /// Elastic: seconds to spring most of the way back.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the glide speed left after one second.
    float decelerationRate = 0.135f;
    /// Normalised positions after each move.
    UIEvent<Vec2> onValueChanged;

    /// 0 shows the content's left end, 1 its right end.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);
    /// 0 shows the content's bottom end, 1 its top end.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    /// Canvas units per second.
    Vec2 velocity() const { return speed; }
    void StopMovement() { speed = {}; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    void Fields(FieldVisitor& f) override;

private:
    RectTransform* View() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float t);
    /// How far (canvas units of the content's parent) the content must move to sit inside the view.
    Vec2 OutOfBounds(Vec2 extraMove) const;
    void MoveContentTo(Vec2 anchored);
    bool PointerToCanvas(Vec2 screen, Vec2& out) const;

    bool dragging = false;
    Vec2 pointerStart;
    Vec2 contentStart;
    Vec2 speed;
    Vec2 previousPosition;
    bool hasPrevious = false;
};

}  // namespace Engine
