#pragma once
/// A pressable button: a click (press and release on it without dragging) runs its listeners
/// while it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    /// Runs the listeners as a click would (if interactable and active).
    void Press();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace Engine
