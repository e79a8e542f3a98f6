/*
 * Connects a menu button to one developer action. Start picks the action from the persistent
 * root's list by number, and Init keeps a copy that each press invokes.
 */
#include "debug/DebugButton.h"

#include "core/PersistentObject.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vintrel {
namespace {
const Engine::Registrar<DebugButton> registrar("DebugButton");
}

void DebugButton::Fields(Engine::FieldVisitor& f) {
    f("button", button);
    f("text", text);
    f("functionIndex", functionIndex);
}

void DebugButton::Init(const DebugEvents& debugEvents) {
    action = debugEvents;
    if (Engine::Text* label = text.Get()) label->text = action.Name;
    StaticFunctions::CreateButton(
        button.Get(), [this] { action.debugEvent.Invoke(); }, true);
}

void DebugButton::Start() {
    PersistentObject* root = PersistentObject::instance;
    // Number 1 is element 0. Zero, a number past the end or a missing root leaves the button as it
    // is.
    if (!root || functionIndex < 1 || functionIndex > static_cast<int>(root->debugFunctions.size())) return;
    Init(root->debugFunctions[static_cast<size_t>(functionIndex - 1)]);
}

}  // namespace Vintrel
