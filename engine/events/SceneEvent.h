#pragma once
/// An event wired in a scene file rather than in code: a list of calls, each a named method of a
/// component on a target object (or of the object itself), made in order when the event is raised.
///
///   "OnStepComplete": { "calls": [
///       { "target": "/Canvas/Star", "method": "DGAnimator.PlayAnimation" },
///       { "target": "/Canvas/Hint", "method": "GameObject.SetActive", "argument": false } ] }
///
/// Component types publish the methods a scene may call once, beside their registrar:
///   static const Engine::SceneMethod<DGAnimator> play("DGAnimator", "PlayAnimation", &DGAnimator::PlayAnimation);
/// "GameObject.SetActive" (argument true or false) is always there.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace Engine {

class Component;
class GameObject;

struct SceneCall {
    Ref<GameObject> target;
    /// "Type.Method", Type being a registered component type name or "GameObject".
    std::string method;
    /// Handed to the method; null when it takes none.
    Json argument;

    void Fields(FieldVisitor& f);
};

class SceneEvent {
public:
    std::vector<SceneCall> calls;

    bool IsConfigured() const { return !calls.empty(); }
    /// Makes every call in order. A call whose target is gone or whose method is unknown is
    /// skipped with a warning.
    void Invoke() const;

    void Fields(FieldVisitor& f);
};

namespace SceneMethods {
using Method = std::function<void(Component&, const Json& argument)>;
void Register(const std::string& typeName, const std::string& methodName, Method method);
/// Calls "Type.Method" on `target`; false when the object has no such component or the method is
/// not registered.
bool Call(GameObject& target, const std::string& method, const Json& argument);
bool Has(const std::string& typeName, const std::string& methodName);
}  // namespace SceneMethods

/// Publishes a parameterless method of T to scene events.
template <class T>
struct SceneMethod {
    SceneMethod(const char* typeName, const char* methodName, void (T::*fn)()) {
        SceneMethods::Register(typeName, methodName, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); });
    }
};

}  // namespace Engine
