#pragma once
/// A loaded scene: owns its objects. Engine systems may hang per-scene state on it.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name = "", int buildIndex = -1) : name(std::move(name)), buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::string path;  // the data file it came from
    int buildIndex = -1;

    /// Creates an empty object in this scene, under `parent` when given. Lifecycle runs at once.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    /// "/A/B" from the roots; "A/B" also works.
    GameObject* FindByPath(const std::string& path) const;
    /// First object with this name at any depth.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;

    /// Moves an object and its descendants into this scene.
    void Adopt(Scene& from, GameObject* root);
    /// Frees objects marked for destruction (their callbacks already ran).
    void EraseDestroyed();

private:
    friend class SceneManager;
    std::vector<std::unique_ptr<GameObject>> objects;
};

}  // namespace Engine
