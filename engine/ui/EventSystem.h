#pragma once
/// Routes the frame's raw pointer events (from Input) to UI elements and objects with colliders
/// at the start of every frame: press, begin drag (once the pointer has moved past a threshold
/// of 10 pixels on a 540-pixel-wide screen, scaled with the screen), drag, end drag, release,
/// click (press and release on the same target without a drag), and enter and exit as the
/// pointer moves over targets. UI elements are hit first, topmost first, where their groups
/// let touches through and their graphic is a raycast target; then objects with colliders under
/// the pointer through the main camera (a physics overlap-point query, layers the camera sees).
///
/// It is always part of the frame loop; it also answers the headless script's "click" by name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/FrameLoop.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

/// An object with a collider at a world point, and the point on it.
struct WorldPick {
    GameObject* object = nullptr;
    Vec2 point;
};
/// Finds an object with a collider at a world point; by default a physics overlap-point query.
using WorldPicker = std::function<std::optional<WorldPick>(Vec2 worldPoint)>;

class EventSystem final : public EngineSystem {
public:
    static EventSystem& current();

    void FrameStart() override;
    /// Before every other system, so the frame's handlers see this frame's pointer.
    int Order() const override { return -100; }

    /// False ignores the pointer (events in progress are dropped).
    void SetEnabled(bool value);
    bool enabled() const { return isEnabled; }

    /// True when the pointer is over a UI element that takes touches.
    bool IsPointerOverUI() const;
    /// What the pointer was over after this frame's events.
    const RaycastResult& CurrentHit() const { return data.pointerCurrentRaycast; }
    /// The state of the pointer as handlers last saw it.
    const PointerEventData& PointerData() const { return data; }
    bool PointerPressed() const { return pressed; }

    /// Every target under a screen point, topmost first (UI elements, then a collider).
    std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    /// The topmost target (an invalid result when there is none).
    RaycastResult Raycast(Vec2 screen) const;
    /// Window pixels the pointer must move before a press becomes a drag.
    static float DragThreshold();

    /// The object holding the keyboard focus (an input field), or null.
    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* go);

    /// Window-pixel centre of the topmost active UI element with this name, if any.
    static std::optional<Vec2> LocateElement(const std::string& name);
    /// Replaces how colliders are found (tests, special pickers); null restores the physics query.
    static void SetWorldPicker(WorldPicker picker);

    /// Drops the pointer's state (between tests, or when a scene goes).
    void Reset();

private:
    void Press(Vec2 at, std::optional<Vec2> world);
    void Move(Vec2 at);
    void Release(Vec2 at);
    void Hover(const RaycastResult& hit);
    void BeginDrag();

    bool isEnabled = true;
    bool pressed = false;
    bool hasPosition = false;
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // hit object first, then its parents
    Ref<GameObject> selected;
    Ref<GameObject> pressClick;  // the click handler under the press
};

}  // namespace Engine
