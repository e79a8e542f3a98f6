#include "engine/core/Scene.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Lifecycle.h"

namespace Engine {

Scene::~Scene() {
    // Free children before parents is not needed: destructors only unhook pointers.
    objects.clear();
}

GameObject* Scene::CreateObject(const std::string& n, Transform* parent) {
    // A child lives in its parent's scene, so it survives (or unloads) with it.
    if (parent && parent->gameObject().scene() && parent->gameObject().scene() != this)
        return parent->gameObject().scene()->CreateObject(n, parent);
    auto go = std::make_unique<GameObject>(n);
    GameObject* raw = go.get();
    raw->ownerScene = this;
    raw->order = Lifecycle::NextOrder();
    objects.push_back(std::move(go));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects)
        if (!o->transform().parent() && !o->IsDestroying()) out.push_back(o.get());
    return out;
}

GameObject* Scene::FindByPath(const std::string& path) const {
    // The roots in their order, walked in place: no list of them and no copies of the path.
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    if (p.empty()) return nullptr;
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    for (auto& o : objects) {
        GameObject* r = o.get();
        if (r->transform().parent() || r->IsDestroying() || r->name != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(p.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::Find(const std::string& n) const {
    for (auto& o : objects)
        if (o->name == n && !o->IsDestroying()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects)
        if (o->tag == tag && !o->IsDestroying()) return o.get();
    return nullptr;
}

void Scene::Adopt(Scene& from, GameObject* root) {
    if (&from == this) return;
    std::vector<GameObject*> moving;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        moving.push_back(g);
        for (Transform* c : g->transform().Children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* g : moving) {
        auto it = std::find_if(from.objects.begin(), from.objects.end(), [g](auto& p) { return p.get() == g; });
        if (it == from.objects.end()) continue;
        g->ownerScene = this;
        g->order = Lifecycle::NextOrder();
        objects.push_back(std::move(*it));
        from.objects.erase(it);
    }
    Lifecycle::Changed();  // the order of calls follows the objects' order
}

void Scene::EraseDestroyed() {
    // Unhook destroyed objects from surviving parents first, then free them. The list keeps its
    // room between calls (a call made while freeing gets one of its own).
    static thread_local std::vector<std::unique_ptr<GameObject>> spare;
    std::vector<std::unique_ptr<GameObject>> dead = std::move(spare);
    dead.clear();
    for (auto& o : objects)
        if (o->IsDestroying()) dead.push_back(std::move(o));
    std::erase_if(objects, [](auto& p) { return !p; });
    if (!dead.empty()) Lifecycle::Changed();
    for (auto& o : dead) {
        for (auto& c : o->components)
            if (!c->Routines().Empty()) c->Routines().StopAll();
    }
    dead.clear();
    if (dead.capacity() > spare.capacity()) spare = std::move(dead);
}

}  // namespace Engine
