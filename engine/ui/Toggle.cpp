/*
 * Keeps a switch's state and its graphic in step: a click goes through SetIsOn, which stores the
 * value, repaints the graphic and then tells the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<Toggle> registrar("Toggle");
}

void Toggle::SetIsOn(bool value) {
    if (value == on) return;
    on = value;
    UpdateGraphic();
    // Comes last, so listeners see the new state and graphic.
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->stateAlpha = on ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("graphic", graphic);
    f("isOn", on);
}

}  // namespace Engine
