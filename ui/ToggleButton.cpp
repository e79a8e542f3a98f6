/*
 * Init captions the tab, stores its index and callback, and wires the press; ChangeActiveState
 * colours it. A press only passes the index on, so the colour changes when ChangeActiveState is
 * called.
 */
#include "ui/ToggleButton.h"

#include <cctype>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"

namespace Vintrel {
namespace {
const Engine::Registrar<ToggleButton> registrar("ToggleButton");
}

void ToggleButton::Fields(Engine::FieldVisitor& f) {
    f("button", button);
    f("activeColor", activeColor);
    f("normalColor", normalColor);
    f("categoryTxt", categoryTxt);
    f("index", index);
}

void ToggleButton::Init(const std::string& categoryName, bool active, int newIndex,
                        std::function<void(int)> onActiveStateChanged) {
    std::string caption = categoryName;
    // The cast matters because toupper is undefined for negative char values; "coins" becomes
    // "Coins".
    if (!caption.empty()) caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    if (categoryTxt) categoryTxt->text = caption;
    index = newIndex;
    OnActiveStateChanged = std::move(onActiveStateChanged);
    StaticFunctions::CreateButton(
        button.Get(),
        [this] {
            if (OnActiveStateChanged) OnActiveStateChanged(index);
        },
        true);
    ChangeActiveState(active);
}

void ToggleButton::ChangeActiveState(bool active) {
    // Stored before the button check, so IsShownActive follows the last call even with no button
    // to colour.
    shownActive = active;
    if (!button) return;
    if (Engine::Graphic* g = button->TargetGraphic()) g->color = active ? activeColor : normalColor;
}

}  // namespace Vintrel
