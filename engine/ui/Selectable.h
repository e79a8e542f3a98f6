#pragma once
/// Base of the controls a finger presses (buttons, sliders, toggles, input fields): the
/// interactable flag (and the groups' one above), and the normal / highlighted / pressed /
/// disabled tints of the graphic that shows the control.
#include <cstdint>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class CanvasGroup;

enum class SelectionTransition { None = 0, ColorTint = 1 };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    void Fields(FieldVisitor& f);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    /// The graphic tinted by the state; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;

    /// Interactable itself and allowed by every group above.
    bool IsInteractable() const;
    State CurrentState() const;
    Graphic* TargetGraphic() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(FieldVisitor& f) override;

protected:
    /// Applies the state's tint to the target graphic.
    void ApplyTransition();
    bool isPointerDown = false;
    bool isPointerInside = false;

private:
    /// The groups on this object and above it (root first) and the tinted graphic, found again
    /// only after components came or went, were switched, or objects moved or were freed; the
    /// groups' own flags are read on every look, since code sets them directly.
    bool KeptLookupsValid() const;
    void KeepLookups() const;
    mutable std::vector<const CanvasGroup*> groups;
    mutable Graphic* keptGraphic = nullptr;
    mutable ObjectId keptTargetId;
    mutable unsigned long long keptLifecycle = 0;
    mutable uint64_t keptHierarchy = 0;
    mutable uint64_t keptFreed = 0;
};

}  // namespace Engine
