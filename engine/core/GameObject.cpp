#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace Lifecycle {
namespace {
int depth = 0;
unsigned long long version = 1;
bool startsPending = false;
unsigned long long routineStarts = 0;
}  // namespace
bool Suspended() { return depth > 0; }
unsigned long long Version() { return version; }
void Changed() { ++version; }
bool& StartsPending() { return startsPending; }
unsigned long long RoutineStarts() { return routineStarts; }
void RoutineStarted() { ++routineStarts; }
Suspend::Suspend() { ++depth; }
Suspend::~Suspend() { --depth; }
}  // namespace Lifecycle

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    transformComponent = t.get();
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children are freed by the scene; just unhook from the hierarchy.
    if (transformComponent->parentTransform)
        std::erase(transformComponent->parentTransform->children, transformComponent);
    for (Transform* c : transformComponent->children) {
        c->parentTransform = nullptr;
        c->stale = false;
        c->MarkMoved();
    }
    transformComponent->children.clear();
    while (components.size() > 1) components.pop_back();  // newest first, Transform last
}

void GameObject::SetLayer(int layer) { layerIndex = std::clamp(layer, 0, 31); }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (!g->active) return false;
    return true;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transformComponent->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (active == value) return;
    active = value;
    RefreshLifecycle();
}

Component* GameObject::AddComponent(const std::string& typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) return nullptr;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner = this;
    Component* raw = c.get();
    components.push_back(std::move(c));
    RefreshComponent(*raw, activeInHierarchy());
}

void GameObject::RefreshComponent(Component& c, bool objectActive) {
    if (Lifecycle::Suspended() || c.IsDestroying() || dynamic_cast<Transform*>(&c)) return;
    if (objectActive && !c.awoken) {
        c.awoken = true;
        Lifecycle::Changed();
        c.Awake();
        objectActive = activeInHierarchy();  // Awake may switch its own object off
    }
    bool should = objectActive && c.enabledSelf && !destroying && !c.IsDestroying();
    if (should && !c.live) {
        c.live = true;
        Lifecycle::Changed();
        if (!c.started) Lifecycle::StartsPending() = true;
        c.OnEnable();
    } else if (!should && c.live) {
        c.live = false;
        Lifecycle::Changed();
        c.OnDisable();
    }
    if (!objectActive || destroying) c.routines.StopAll();
}

void GameObject::RefreshLifecycle() {
    Lifecycle::Changed();  // the object's active flags changed: so did the components on active objects
    // Index loops: handlers may add components or children. The active flag is read for each
    // component, since an earlier one's Awake or OnEnable may have switched the object off.
    for (size_t i = 0; i < components.size(); ++i) RefreshComponent(*components[i], activeInHierarchy());
    auto kids = transformComponent->Children();
    for (Transform* child : kids) child->gameObject().RefreshLifecycle();
}

ObjectId PickRefTargetErased(GameObject* go, int kind, bool (*matches)(const Object*)) {
    if (!go) return {};
    if (kind == 0) return go->Id();
    if (kind == 1) return go->transform().Id();
    for (auto& c : go->Components())
        if (!c->IsDestroying() && matches && matches(c.get())) return c->Id();
    return {};
}

std::string GameObject::Path() const {
    std::string p;
    for (const GameObject* g = this; g; g = g->ParentObject()) p = "/" + g->name + p;
    return p;
}

}  // namespace Engine
