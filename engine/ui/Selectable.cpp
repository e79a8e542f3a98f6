/*
 * Works out a control's state from its own flag, the groups above it and the pointer, and writes
 * the matching colour to the target graphic's stateTint. The pointer handlers change isPointerDown
 * or isPointerInside and then call ApplyTransition, which Update also runs to pick up changes made
 * elsewhere. The groups and the graphic are found by walking the hierarchy, so KeepLookups stores
 * them and KeptLookupsValid compares counters before they are used again.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Changes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void ColorBlock::Fields(FieldVisitor& f) {
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
    f("colorMultiplier", colorMultiplier);
}

// The kept values are raw pointers, so they must not be used once an object has been freed or
// moved. The target's id is compared as well, which catches code assigning another targetGraphic.
bool Selectable::KeptLookupsValid() const {
    // Only a running control keeps them: a group added above a switched-off object moves no counter.
    return isActiveAndEnabled() && keptLifecycle == Lifecycle::Version() && keptHierarchy == HierarchyVersion() &&
           keptFreed == ObjectsFreed() && keptTargetId == targetGraphic.Id();
}

void Selectable::KeepLookups() const {
    groups.clear();
    // CanvasGroup is final: comparing the exact type answers as dynamic_cast would, for a
    // fraction of its cost (this runs again whenever the lifecycle moves, up the whole chain).
    static_assert(std::is_final_v<CanvasGroup>);
    // Collects from this object up to the root, with each object's components backwards, so that a
    // single reverse puts everything in order. Groups A and B here under P are gathered as B, A, P
    // and become P, A, B.
    for (const GameObject* g = &gameObject(); g; g = g->ParentObject())
        for (auto it = g->Components().rbegin(); it != g->Components().rend(); ++it)
            if (const Component* c = it->get(); c && typeid(*c) == typeid(CanvasGroup))
                groups.push_back(static_cast<const CanvasGroup*>(c));
    std::reverse(groups.begin(), groups.end());  // root first, each object's groups in order
    keptGraphic = targetGraphic.Get();
    if (!keptGraphic) keptGraphic = GetComponent<Graphic>();
    keptTargetId = targetGraphic.Id();
    keptLifecycle = Lifecycle::Version();
    keptHierarchy = HierarchyVersion();
    keptFreed = ObjectsFreed();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    if (!KeptLookupsValid()) {
        // A control that is not running cannot use the kept lookups, so it asks afresh on each
        // call and stores nothing.
        if (!isActiveAndEnabled()) return CanvasGroup::StateOf(gameObject()).interactable;
        KeepLookups();
    }
    // CanvasGroup::Apply's fold over the kept groups.
    bool allowed = true;
    for (const CanvasGroup* g : groups) {
        if (!g->enabled() || g->IsDestroying()) continue;
        // The reset comes before the group's own flag is applied. A blocked root followed by a
        // group that ignores its parents gives true, unless that group is itself not interactable.
        if (g->ignoreParentGroups) allowed = true;
        allowed = allowed && g->interactable;
    }
    return allowed;
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Pressed needs both flags: sliding off a held control shows Normal, and sliding back shows
    // Pressed again.
    if (isPointerDown && isPointerInside) return State::Pressed;
    if (isPointerInside) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::TargetGraphic() const {
    if (!KeptLookupsValid()) {
        if (!isActiveAndEnabled()) {
            if (Graphic* g = targetGraphic.Get()) return g;
            return GetComponent<Graphic>();
        }
        KeepLookups();
    }
    return keptGraphic;
}

void Selectable::ApplyTransition() {
    if (transition != SelectionTransition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    Color c = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal:
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier also scales alpha, and each channel is clamped: 0.78 with a multiplier of 1.5
    // gives 1.17, stored as 1.
    float k = colors.colorMultiplier;
    g->stateTint = {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), Clamp01(c.a * k)};
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // Only the press is refused. Release, enter and exit are recorded even when the control is not
    // interactable, so the flags still match the pointer when it becomes interactable again.
    if (!IsInteractable()) return;
    isPointerDown = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    isPointerDown = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    isPointerInside = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    isPointerInside = false;
    ApplyTransition();
}

void Selectable::OnEnable() { ApplyTransition(); }

// Clears the pointer flags, so a control disabled in mid-press does not come back pressed, and
// returns the graphic to a white tint. OnEnable applies the state's tint again.
void Selectable::OnDisable() {
    isPointerDown = false;
    isPointerInside = false;
    if (transition == SelectionTransition::ColorTint)
        if (Graphic* g = TargetGraphic()) g->stateTint = Color::White();
}

// Interactable may change through a group above without telling the control.
void Selectable::Update() { ApplyTransition(); }

void Selectable::Fields(FieldVisitor& f) {
    f("interactable", interactable);
    f("transition", transition);
    f("colors", colors);
    f("targetGraphic", targetGraphic);
}

}  // namespace Engine
