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
bool rebuildOwed = true;
// A component is on a list when its stamp equals the list's batch; clearing a list moves the batch.
std::vector<Component*> touched, starters;
unsigned long long touchedBatch = 1, startersBatch = 1;
}  // namespace
bool Suspended() { return depth > 0; }
unsigned long long NextOrder() {
    static unsigned long long last = 0;
    return ++last;
}
unsigned long long Version() { return version; }
void Changed() {
    ++version;
    if (rebuildOwed) return;
    rebuildOwed = true;
    touched.clear();  // the rebuild looks at everything
    ++touchedBatch;
}
void Touched(Component& c) {
    ++version;
    if (rebuildOwed || c.touchedStamp == touchedBatch) return;
    c.touchedStamp = touchedBatch;
    touched.push_back(&c);
}
bool TakeRebuild() {
    if (!rebuildOwed) return false;
    rebuildOwed = false;
    touched.clear();
    ++touchedBatch;
    return true;
}
const std::vector<Component*>& TouchedComponents() { return touched; }
void ClearTouched() {
    touched.clear();
    ++touchedBatch;
}
void Forget(Component& c) {
    if (c.touchedStamp == touchedBatch) std::erase(touched, &c);
    if (c.startedStamp == startersBatch) std::erase(starters, &c);
}
bool& StartsPending() { return startsPending; }
unsigned long long RoutineStarts() { return routineStarts; }
void RoutineStarted(Component& c) {
    ++routineStarts;
    if (c.startedStamp == startersBatch) return;
    c.startedStamp = startersBatch;
    starters.push_back(&c);
}
const std::vector<Component*>& RoutineStarters() { return starters; }
void ClearRoutineStarters() {
    starters.clear();
    ++startersBatch;
}
Suspend::Suspend() { ++depth; }
Suspend::~Suspend() { --depth; }
}  // namespace Lifecycle

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // Room for the transform and a few components: most objects never grow the list again.
    components.reserve(4);
    auto t = std::make_unique<Transform>();
    t->owner = this;
    t->order = Lifecycle::NextOrder();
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
        c->gameObject().ForgetActive();
    }
    transformComponent->children.clear();
    while (components.size() > 1) components.pop_back();  // newest first, Transform last
}

void GameObject::SetLayer(int layer) { layerIndex = std::clamp(layer, 0, 31); }

bool GameObject::activeInHierarchy() const {
    if (!activeKnown) {
        const GameObject* parent = ParentObject();
        activeInTree = active && (!parent || parent->activeInHierarchy());
        activeKnown = true;
    }
    return activeInTree;
}

void GameObject::ForgetActive() {
    if (!activeKnown) return;
    activeKnown = false;
    for (Transform* c : transformComponent->children) c->gameObject().ForgetActive();
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transformComponent->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (active == value) return;
    active = value;
    ForgetActive();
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
    c->order = Lifecycle::NextOrder();
    Component* raw = c.get();
    components.push_back(std::move(c));
    RefreshComponent(*raw, activeInHierarchy());
}

void GameObject::RefreshComponent(Component& c, bool objectActive) {
    // An object's one Transform is the one it was made with: a pointer test, not a cast.
    if (Lifecycle::Suspended() || c.IsDestroying() || &c == transformComponent) return;
    if (objectActive && !c.awoken) {
        c.awoken = true;
        Lifecycle::Touched(c);
        c.Awake();
        objectActive = activeInHierarchy();  // Awake may switch its own object off
    }
    bool should = objectActive && c.enabledSelf && !destroying && !c.IsDestroying();
    if (should && !c.live) {
        c.live = true;
        Lifecycle::Touched(c);
        if (!c.started) Lifecycle::StartsPending() = true;
        c.OnEnable();
    } else if (!should && c.live) {
        c.live = false;
        Lifecycle::Touched(c);
        c.OnDisable();
    }
    if (!objectActive || destroying) c.routines.StopAll();
}

void GameObject::RefreshLifecycle() {
    // The object's active flags changed: so did which of its components count as on an active object.
    for (auto& c : components)
        if (c.get() != transformComponent) Lifecycle::Touched(*c);
    // Index loops: handlers may add components or children. The active flag is read for each
    // component, since an earlier one's Awake or OnEnable may have switched the object off.
    for (size_t i = 0; i < components.size(); ++i) RefreshComponent(*components[i], activeInHierarchy());
    // The children as they were now, even if a handler below moves them: kept on one stack for
    // the whole walk (each level above holds its own stretch of it), so a toggle allocates nothing.
    static std::vector<Transform*> pending;
    const size_t base = pending.size();
    pending.insert(pending.end(), transformComponent->children.begin(), transformComponent->children.end());
    const size_t count = pending.size() - base;
    struct Pop {
        size_t base;
        ~Pop() { pending.resize(base); }
    } pop{base};
    for (size_t i = 0; i < count; ++i) pending[base + i]->gameObject().RefreshLifecycle();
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
