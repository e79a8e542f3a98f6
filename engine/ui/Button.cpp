/*
 * Pointer clicks and direct Press calls share one check of the active and interactable state
 * before the listeners run.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {
namespace {
const Registrar<Button> registrar("Button");
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace Engine
