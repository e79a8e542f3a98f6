#pragma once
/// Walks a canvas's tree in drawing order (each object before its children, siblings in order),
/// skipping inactive objects, and hands every element its placement, the state of the groups
/// above it and the clip of the masks above it. Drawing, hit tests and element lookup all walk
/// the tree through here, so they agree on where things are.
#include <memory>
#include <type_traits>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;

struct UINode {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;  // null for a plain object (it fills its parent)
    UIPlacement placement;
    CanvasGroup::State group;
    /// Canvas-unit clip of the masks above (and on) the element, when `clipped`.
    bool clipped = false;
    Rect clip;
    int depth = 0;
    /// The object's graphics in component order, switched off or dying ones included, when the
    /// walk kept them (`graphicCount` >= 0); at -1 a visitor looks through the components itself.
    Graphic* const* graphics = nullptr;
    int graphicCount = -1;

    /// True when a canvas point is inside the element and its clip.
    bool Contains(Vec2 canvasPoint) const;
};

/// A visitor borrowed for one walk: a call through a pointer, with nothing copied or allocated
/// (a std::function of a lambda with a few captures allocates, and the pointer is looked under
/// on every move).
class UIVisitor {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, UIVisitor>>>
    UIVisitor(F&& f)  // NOLINT: lambdas convert, as they did to std::function
        : target(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call([](void* t, const UINode& n) -> bool { return (*static_cast<std::remove_reference_t<F>*>(t))(n); }) {}
    bool operator()(const UINode& node) const { return call(target, node); }

private:
    void* target;
    bool (*call)(void*, const UINode&);
};

/// Visits `canvas` and every active object below it. Return false from `visit` to skip an
/// object's children. `visit` is used only during the call.
void WalkCanvas(Canvas& canvas, UIVisitor visit);

}  // namespace Engine
