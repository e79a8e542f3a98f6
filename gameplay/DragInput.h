#pragma once
/// One finger on the full-screen input panel, turned into what the climber needs: the press point
/// and the finger's point in world units, a rubber-band line between them once the press is held,
/// latched flags for the moments of a drag (the reader clears them), swipe directions, and the
/// drag's direction and length. In AI mode the pointer is ignored and code writes the direction.
///
/// The hold-free mode asks for no holding: a touch starts aiming at once, the finger's drags aim
/// the hand (the aim stays when the finger lifts), a tap lets go and a release over the cancel
/// mark cancels. It latches the same flags, so the climber reads both modes alike; a flick down
/// that lifts within the hold time (when the other mode would still not be holding) latches
/// OnLetGo: the climber drops from the wall, as a flick does in the other mode.
///
/// Nothing runs per frame here: the timers advance when the climber calls InputLoop.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class LineRenderer;
class Transform;
}  // namespace Engine

namespace Vintrel {

class DragInput : public Engine::Component,
                  public Engine::IPointerDownHandler,
                  public Engine::IBeginDragHandler,
                  public Engine::IDragHandler,
                  public Engine::IEndDragHandler,
                  public Engine::IPointerUpHandler,
                  public Engine::IPointerEnterHandler,
                  public Engine::IPointerExitHandler {
public:
    /// The name a release must be over to cancel the drag.
    static constexpr const char* CancelName = "Cancel";

    Engine::Ref<Engine::LineRenderer> inputLine;
    /// Shown once a hold has started.
    Engine::Ref<Engine::GameObject> cancelTransform;
    /// Screen pixels of movement a swipe needs.
    float minimumDistance = 100;
    /// Seconds after the drag begins within which a swipe counts.
    float maximumTime = 0.125f;
    /// Seconds a press lasts before the hold starts.
    float holdTime = 0.3f;
    bool isAI = false;
    /// Tap to aim, tap again to let go; set at start from the player's preference as well.
    bool holdFree = false;
    /// Width in degrees of each swipe direction's sector.
    float maximumRange = 90;

    /// World points of the press and of the finger.
    Engine::Ref<Engine::Transform> startPosition;
    Engine::Ref<Engine::Transform> endPosition;

    bool OnStartDrag = false;
    bool OnFinishDrag = false;
    bool OnSwipeUp = false;
    bool OnSwipeDown = false;
    bool OnSwipeLeft = false;
    bool OnSwipeRight = false;
    bool OnHoldStart = false;
    bool OnCancelDrag = false;
    /// Hold-free mode: a flick down ended the aim; the climber lets go of the wall.
    bool OnLetGo = false;

    /// World rectangle the finger's point is clamped to (x, y is the lower-left corner).
    Engine::Rect canvas{-1e6f, -1e6f, 2e6f, 2e6f};

    Engine::Vec3 AIDirection{};
    float AIDistance = 0;

    /// The player's choice of the hold-free swing (the preference "HoldFreeSwing").
    static bool HoldFreePreferred();
    static void SetHoldFreePreferred(bool holdFree);

    /// Advances the timers and the line; once per frame, by the reader.
    void InputLoop();
    /// From the finger back to the press point.
    Engine::Vec3 GetDirection() const;
    Engine::Vec3 GetNormalizedDirection() const;
    /// Press to finger, x and y only.
    float GetDistance() const;
    bool CheckSwipe(float swipeAngle, float targetAngle);
    /// Hides the drag line when true, shows it when false.
    void DisableDrag(bool result);
    void ResetSwipe();

    // State, for the reader and tests.
    bool IsDragEnd() const { return dragEnd; }
    bool IsDragging() const { return dragging; }
    bool IsHolding() const { return isHolding; }
    /// Hold-free mode: a swing is being aimed.
    bool IsAiming() const { return aiming; }
    bool HasExitedTheScreen() const { return hasExitedTheScreen; }
    Engine::Vec2 DragDelta() const { return dragDelta; }

    void Awake() override;
    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

    void OnPointerDown(const Engine::PointerEventData& e) override;
    void OnBeginDrag(const Engine::PointerEventData& e) override;
    void OnDrag(const Engine::PointerEventData& e) override;
    void OnEndDrag(const Engine::PointerEventData& e) override;
    void OnPointerUp(const Engine::PointerEventData& e) override;
    void OnPointerEnter(const Engine::PointerEventData& e) override;
    void OnPointerExit(const Engine::PointerEventData& e) override;

private:
    void CommonExit();
    void HoldFreeDown(const Engine::PointerEventData& e);
    void HoldFreeUp(const Engine::PointerEventData& e);
    void SetCancelVisible(bool visible);
    void SetLineVisible(bool visible);
    bool LineVisible() const;
    Engine::Vec3 StartPoint() const;
    Engine::Vec3 EndPoint() const;
    void SetPoints(Engine::Vec3 start, Engine::Vec3 end);

    Engine::Ref<Engine::RectTransform> cachedRectTransform;
    float dragTime = 0;
    float currentHoldTime = 0;
    Engine::Vec2 dragDelta{};
    bool dragEnd = true;
    bool dragging = false;
    bool isHolding = false;
    bool hasExitedTheScreen = false;
    // Hold-free mode: aiming between the first touch and the letting-go tap; whether the
    // current press began the aim, and whether it has dragged (then it is no tap).
    bool aiming = false;
    bool pressStartedAim = false;
    bool pressDragged = false;
    bool pressed = false;
    float pressTime = 0;
};

}  // namespace Vintrel
