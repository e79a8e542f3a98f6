#pragma once
/// Scene objects: name, tag, layer (0-31), own and hierarchy active flags, a Transform and
/// components found by type. Objects are owned by their Scene; hold them through Ref<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layerIndex; }
    void SetLayer(int layer);
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform& transform() { return *transformComponent; }
    const Transform& transform() const { return *transformComponent; }
    Scene* scene() const { return ownerScene; }

    /// Adds a component; Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->SetCallbacks(CallbacksOf<T>());
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds a component by registered type name; null for an unknown name.
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transformComponent->Children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    GameObject* ParentObject() const;

    /// Path from the scene root ("/Canvas/Panel"), as written in scene files.
    std::string Path() const;

    /// Re-runs the lifecycle after a change of active flags (enable/disable components).
    void RefreshLifecycle();

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Component;
    friend class FrameLoop;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transformComponent->Children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void RefreshComponent(Component& c, bool objectActive);
    /// This object's and its descendants' hierarchy flags are out of date (own flag or parent changed).
    void ForgetActive();

    bool active = true;
    // activeInHierarchy, kept until this object's or an ancestor's flag or parent changes. Not
    // known implies not known for every descendant, so forgetting stops at an unknown object.
    mutable bool activeKnown = false;
    mutable bool activeInTree = false;
    // Where the frame loop's lists put its components: set whenever it joins a scene's list.
    unsigned long long order = 0;
    int layerIndex = 0;
    Scene* ownerScene = nullptr;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace Engine
