#pragma once
/// An event list wired in a scene file: each entry names an object and an action to run on it,
///   "OnEnterEvent": [ { "target": "/Star01", "action": "StarHandler.TriggerCollected" } ]
/// (owners write `f("OnEnterEvent", OnEnterEvent.calls)`, so the file holds a plain list)
/// and code may add listeners too. Actions are registered by name once, next to the class that
/// owns them; "GameObject.SetActive" takes the entry's "argument" ("true" / "false").
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIEvent.h"

namespace Vintrel {

struct BoundCall {
    Engine::Ref<Engine::GameObject> target;
    std::string action;
    std::string argument;
    void Fields(Engine::FieldVisitor& f);
};

class BoundEvent {
public:
    using Action = std::function<void(Engine::GameObject& target, const std::string& argument)>;

    std::vector<BoundCall> calls;
    /// Listeners added by code.
    Engine::UIEvent<> listeners;

    /// Runs every wired call (a missing target or an unknown action is skipped with a warning),
    /// then the code listeners.
    void Invoke();
    bool Empty() const { return calls.empty() && listeners.ListenerCount() == 0; }

    /// Registers an action by name ("Type.Method"); returns true so it can initialise a static.
    static bool Register(const std::string& name, Action action);
    /// Registers a method of a component type: runs on the target's first component of that type.
    template <class T>
    static bool RegisterMethod(const std::string& name, void (T::*method)()) {
        return Register(name, [method](Engine::GameObject& go, const std::string&) {
            if (T* c = go.GetComponent<T>()) (c->*method)();
        });
    }
};

}  // namespace Vintrel
