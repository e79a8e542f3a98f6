#pragma once
/// Pointer events (mouse and touch as one pointer) and the handler interfaces a component
/// implements to receive them. The event system sends each event to the first object, from the
/// hit object up through its parents, that has an enabled component handling it, and calls every
/// such component on that object. Drag events go to the object that took the press, wherever the
/// pointer goes afterwards.
#include <iterator>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

/// What the pointer is over: a UI element (topmost first) or else an object with a collider.
struct RaycastResult {
    Ref<GameObject> gameObject;
    /// Window pixels.
    Vec2 screenPosition;
    /// The world point under the pointer through the main camera (z 0), or the collider's hit point.
    Vec3 worldPosition;
    /// True for a UI element, false for a collider.
    bool fromUI = false;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    /// Window pixels, origin top left.
    Vec2 position;
    /// Movement since the previous pointer event.
    Vec2 delta;
    Vec2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// The object hovered, the object that took the press, the object receiving drag events.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    /// Still a click if released now: the press has not turned into a drag.
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
/// The selection (keyboard focus) moved to or away from this object.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

namespace PointerHandlers {

/// The first object from `from` up through its parents with an enabled component implementing
/// `Handler`; null when there is none.
template <class Handler>
GameObject* Find(GameObject* from) {
    for (GameObject* g = from; g; g = g->ParentObject())
        for (auto& c : g->Components())
            if (c->isActiveAndEnabled() && !c->IsDestroying() && dynamic_cast<Handler*>(c.get())) return g;
    return nullptr;
}

/// Calls `call` on every enabled component of `target` implementing `Handler` (a snapshot, so
/// handlers may add or remove components). Returns true when one was called.
template <class Handler, class Call>
bool Execute(GameObject* target, Call&& call) {
    if (!target || target->IsDestroying()) return false;
    // The snapshot sits on the stack while an object has few handlers (every pointer move
    // comes here): no allocation.
    Ref<Component> few[8];
    std::vector<Ref<Component>> many;
    size_t count = 0;
    for (auto& c : target->Components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) {
            if (count < std::size(few))
                few[count] = c.get();
            else
                many.emplace_back(c.get());
            ++count;
        }
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = (i < std::size(few) ? few[i] : many[i - std::size(few)]).Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<Handler*>(c));
        any = true;
    }
    return any;
}

}  // namespace PointerHandlers

}  // namespace Engine
