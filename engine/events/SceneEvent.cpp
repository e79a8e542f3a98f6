/*
 * Runs method calls that are listed as data instead of written in code. Registration fills one
 * table keyed by "Type.Method"; Invoke resolves each call's target and passes it to
 * SceneMethods::Call, which finds the table entry and a matching component on that object. A call
 * that cannot be made is logged, and the rest still run.
 */
#include "engine/events/SceneEvent.h"

#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"

namespace Engine {

namespace {
// A function-local static, so that registrars running during static initialisation find the map
// already constructed.
std::map<std::string, SceneMethods::Method>& Methods() {
    static std::map<std::string, SceneMethods::Method> methods;
    return methods;
}
}  // namespace

void SceneCall::Fields(FieldVisitor& f) {
    f("target", target);
    f("method", method);
    f("argument", argument);
}

void SceneEvent::Fields(FieldVisitor& f) { f("calls", calls); }

void SceneEvent::Invoke() const {
    // A call may change the list (a method that rewires its own event), so walk a copy.
    std::vector<SceneCall> snapshot = calls;
    for (const auto& call : snapshot) {
        GameObject* target = call.target.Get();
        if (!target) {
            Console::Warning("scene event: the target of " + call.method + " is gone");
            continue;
        }
        // False also means a missing component or a SetActive argument that is not a boolean, so
        // the warning covers those cases too.
        if (!SceneMethods::Call(*target, call.method, call.argument))
            Console::Warning("scene event: " + target->name + " has no method " + call.method);
    }
}

namespace SceneMethods {

// Registering the same pair again replaces the earlier method.
void Register(const std::string& typeName, const std::string& methodName, Method method) {
    Methods()[typeName + "." + methodName] = std::move(method);
}

bool Has(const std::string& typeName, const std::string& methodName) {
    return Methods().count(typeName + "." + methodName) > 0;
}

bool Call(GameObject& target, const std::string& method, const Json& argument) {
    size_t dot = method.find('.');
    if (dot == std::string::npos) return false;
    std::string typeName = method.substr(0, dot);
    // Handled before the table because it acts on the object itself, not on a component.
    if (method == "GameObject.SetActive") {
        if (!argument.is_boolean()) return false;
        target.SetActive(argument.get<bool>());
        return true;
    }
    auto it = Methods().find(method);
    if (it == Methods().end()) return false;
    Component* component = nullptr;
    // The first match not being destroyed is used. The name must match because SceneMethod casts
    // the component to its type unchecked.
    for (auto& c : target.Components())
        if (!c->IsDestroying() && ComponentRegistry::NameOf(*c) == typeName) {
            component = c.get();
            break;
        }
    if (!component) return false;
    Method fn = it->second;  // a copy: the method may register others
    fn(*component, argument);
    return true;
}

}  // namespace SceneMethods

}  // namespace Engine
