#pragma once
/// Scenes by name (data/scenes/NAME.json), loaded asynchronously in single mode with activation
/// that can be held back; objects marked to survive loads live in the persistent scene.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/events/Event.h"

namespace Engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

/// The state of an asynchronous load. Progress stops at 0.9 while activation is held back.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
    std::function<void()> completed;  // called once the scene is active
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene* GetActiveScene() const { return active.get(); }
    Scene& PersistentScene() { return *persistent; }

    /// Loads at once (start-up, tests): unloads the active scene, builds and activates the new one.
    /// Returns false when the scene file is missing or broken (the old scene then stays).
    bool LoadScene(const std::string& name);
    /// Starts an asynchronous load; the file is read at the end of this frame, the scene is
    /// activated at the end of a later frame once allowSceneActivation is true.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Replaces the active scene by an empty one (tests, playgrounds built in code).
    Scene& CreateEmptyScene(const std::string& name);

    /// Keeps a root object (and its children) across scene loads.
    void DontDestroyOnLoad(GameObject* go);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    /// Runs the destroy callbacks of everything marked and frees it.
    void FlushDestroys();
    /// End-of-frame work of pending asynchronous loads.
    void UpdateAsyncLoads();

    /// Index of a scene in data/scenes/build.json, or -1.
    int BuildIndex(const std::string& name) const;
    bool SceneExists(const std::string& name) const;

    /// Every component whose lifecycle is running, persistent scene first (a snapshot).
    std::vector<Component*> LiveComponents() const;
    /// Every component on an active object (for routines and Start).
    std::vector<Component*> ActiveObjectComponents() const;
    /// The persistent scene, then the active one (a fixed pair: the frame loop walks it without a list).
    std::array<Scene*, 2> LoadedScenes() const;

    /// Unloads everything (between tests).
    void Reset();

    inline static Event<Scene*, LoadSceneMode> sceneLoaded;
    inline static Event<Scene*, Scene*> activeSceneChanged;

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<void> file;  // parsed JSON, once read
    };
    void UnloadScene(Scene& scene);
    bool Activate(const std::string& name, const void* parsedFile);
    static void MarkDestroyed(GameObject* go);

    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    std::vector<Pending> pending;
};

SceneManager& Scenes();

/// Marks for destruction at the end of the frame.
void Destroy(GameObject* go);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* go);

}  // namespace Engine
