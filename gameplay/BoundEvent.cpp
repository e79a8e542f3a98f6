/*
 * Keeps one shared table from action names to functions and runs an event's wired calls through
 * it. Register fills the table; Invoke looks up each call's action by name, then runs the
 * listeners added by code.
 */
#include "gameplay/BoundEvent.h"

#include <map>

#include "engine/core/KeptList.h"
#include "engine/platform/Console.h"

namespace Vintrel {

namespace {
std::map<std::string, BoundEvent::Action>& Actions() {
    // Built on first use, so static initialisers in other source files can register whatever order
    // they run in.
    static std::map<std::string, BoundEvent::Action> actions;
    return actions;
}
const bool setActive = BoundEvent::Register("GameObject.SetActive", [](Engine::GameObject& go, const std::string& arg) {
    // Any other argument activates the object, an empty one included.
    go.SetActive(arg != "false" && arg != "0");
});
}  // namespace

void BoundCall::Fields(Engine::FieldVisitor& f) {
    f("target", target);
    f("action", action);
    f("argument", argument);
}

bool BoundEvent::Register(const std::string& name, Action action) {
    // Registering a name again replaces its earlier action.
    Actions()[name] = std::move(action);
    return true;
}

void BoundEvent::Invoke() {
    // A copy, since an action may rewire this list.
    Engine::KeptCopy<BoundCall> snapshot(calls);
    const size_t count = snapshot.size();
    for (size_t i = 0; i < count; ++i) {
        const BoundCall& call = snapshot[i];
        auto it = Actions().find(call.action);
        if (it == Actions().end()) {
            Engine::Console::Warning("unknown bound action \"" + call.action + "\"");
            continue;
        }
        if (Engine::GameObject* go = call.target.Get()) it->second(*go, call.argument);
    }
    listeners.Invoke();
}

}  // namespace Vintrel
