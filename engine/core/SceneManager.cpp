/*
 * Keeps two scenes loaded, a persistent one and an active one, and replaces the active one by
 * name. Immediate and queued loads both end in Activate, which builds the new scene before it
 * tears down the old. Destruction has two phases: Destroy only sets flags, and FlushDestroys later
 * runs the callbacks and frees the memory, so pointers to a marked object hold until that flush.
 * Unloading a scene takes the same path. Queued loads advance only when UpdateAsyncLoads is
 * called.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace Engine {

SceneManager::SceneManager()
    : persistent(std::make_unique<Scene>("DontDestroyOnLoad")), active(std::make_unique<Scene>("Empty")) {}

SceneManager::~SceneManager() = default;

namespace {
const bool resetHook = TestHooks::Add([] {
    SceneManager::sceneLoaded.Reset();
    SceneManager::activeSceneChanged.Reset();
});
}

SceneManager& Scenes() {
    static SceneManager m;
    return m;
}

void Destroy(GameObject* go) { Scenes().Destroy(go); }
void Destroy(Component* c) { Scenes().Destroy(c); }
void DontDestroyOnLoad(GameObject* go) { Scenes().DontDestroyOnLoad(go); }

// The index is the position in the "scenes" list, and entries that are not strings still take up a
// place: in ["A", 3, "B"], B has index 2. Of duplicates the first wins.
int SceneManager::BuildIndex(const std::string& name) const {
    std::shared_ptr<const Json> build = Assets::Shared("scenes/build.json");
    if (!build || !build->contains("scenes")) return -1;
    const auto& list = (*build)["scenes"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].is_string() && list[i].get_ref<const std::string&>() == name) return static_cast<int>(i);
    return -1;
}

// A slash is refused so that a name can only mean a file directly under scenes/.
bool SceneManager::SceneExists(const std::string& name) const {
    return !name.empty() && name.find('/') == std::string::npos && Assets::Exists("scenes/" + name + ".json");
}

// Unlike Activate, this unloads first and emits neither scene event. The returned reference holds
// until the active scene is next replaced.
Scene& SceneManager::CreateEmptyScene(const std::string& name) {
    Scene* old = active.get();
    UnloadScene(*active);
    active = std::make_unique<Scene>(name, BuildIndex(name));
    Lifecycle::Changed();
    (void)old;
    return *active;
}

// Loads queued by LoadSceneAsync are left in place, so one of them may still replace this scene
// later.
bool SceneManager::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        Console::Error("scene not found: " + name);
        return false;
    }
    std::shared_ptr<const Json> file = Assets::Shared("scenes/" + name + ".json");
    if (!file) return false;
    return Activate(name, file.get());
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!SceneExists(name)) {
        Console::Error("scene not found: " + name);
        op->failed = true;
        op->isDone = true;
        return op;
    }
    Trace::Write("scene_load", Json{{"name", name}});
    pending.push_back({op, nullptr});
    return op;
}

// Only the front of the queue moves, so a load whose activation is held back also holds back those
// behind it. With activation allowed, the first call reads the file and sets progress to 0.9, and
// the second activates the scene.
void SceneManager::UpdateAsyncLoads() {
    // One step per frame: read the file, then (once allowed) activate.
    if (pending.empty()) return;
    Pending& p = pending.front();
    if (!p.file) {
        std::shared_ptr<const Json> file = Assets::Shared("scenes/" + p.op->sceneName + ".json");
        if (!file) {
            p.op->failed = true;
            p.op->isDone = true;
            pending.erase(pending.begin());
            return;
        }
        p.file = std::const_pointer_cast<Json>(file);  // only ever read
        p.op->progress = 0.9f;
        return;
    }
    if (!p.op->allowSceneActivation) return;
    // Taken out of the queue before activation, because handlers run by Activate may queue another
    // load or call Reset, either of which would leave `p` dangling. The local copy keeps the
    // operation and the parsed file alive meanwhile.
    Pending done = std::move(p);
    pending.erase(pending.begin());
    bool ok = Activate(done.op->sceneName, done.file.get());
    done.op->failed = !ok;
    done.op->progress = 1;
    done.op->isDone = true;
    if (done.op->completed) done.op->completed();
}

// `parsedFile` must point to a Json that the caller keeps alive for the whole call.
bool SceneManager::Activate(const std::string& name, const void* parsedFile) {
    const Json& file = *static_cast<const Json*>(parsedFile);
    auto scene = std::make_unique<Scene>(name, BuildIndex(name));
    scene->path = "scenes/" + name + ".json";
    std::string error;
    {
        // The hold covers the build alone and ends with this block, before the old scene is
        // unloaded. A failed build returns from here with the active scene untouched.
        Lifecycle::Suspend hold;
        if (!SceneLoader::BuildScene(*scene, file, &error)) {
            Console::Error("scene " + name + " could not be built: " + error);
            return false;
        }
    }
    UnloadScene(*active);
    // The old scene, already emptied of its objects, is kept until the function returns so that
    // activeSceneChanged can hand out a valid pointer to it.
    std::unique_ptr<Scene> old = std::move(active);
    active = std::move(scene);
    Lifecycle::Changed();
    Trace::Write("scene", Json{{"name", name}});
    // Done after the swap, so code that runs from here on gets the new scene from GetActiveScene.
    for (GameObject* root : active->RootObjects()) root->RefreshLifecycle();
    sceneLoaded.Emit(active.get(), LoadSceneMode::Single);
    activeSceneChanged.Emit(old.get(), active.get());
    return true;
}

// The flush is not limited to this scene: anything already marked in the other one is freed too.
void SceneManager::UnloadScene(Scene& scene) {
    for (auto& o : scene.objects) MarkDestroyed(o.get());
    FlushDestroys();
}

namespace {
// Most frames destroy nothing: the flush then costs nothing.
bool destroyPending = false;
// An object's one Transform is the one it was made with: a pointer test, not a dynamic_cast per
// component and pass (a whole scene's tear-down).
bool IsTransformOf(GameObject& go, const Component& c) { return &c == &go.transform(); }
}  // namespace

// The flag ends the recursion early on a subtree that was marked before. A child attached to a
// dying parent afterwards is marked by Transform::SetParent, so no child outlives its parent's
// mark.
void SceneManager::MarkDestroyed(GameObject* go) {
    if (!go || go->destroying) return;
    go->destroying = true;
    destroyPending = true;
    Lifecycle::Changed();
    for (Transform* c : go->transform().Children()) MarkDestroyed(&c->gameObject());
}

// The whole tree moves, not just `go`: for a nested object the topmost ancestor is the one handed
// over.
void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = &go->transform().root()->gameObject();
    Scene* from = root->scene();
    if (from && from != persistent.get()) persistent->Adopt(*from, root);
}

void SceneManager::Destroy(GameObject* go) { MarkDestroyed(go); }

void SceneManager::Destroy(Component* c) {
    if (!c || dynamic_cast<Transform*>(c)) return;  // a transform goes with its object
    c->destroying = true;
    destroyPending = true;
    Lifecycle::Changed();
}

// Each pass runs the callbacks of marked components that still have something to stop, and the
// loop ends with the first pass that finds none. Indices are used instead of iterators because a
// callback may add objects or components and make the vectors reallocate.
void SceneManager::FlushDestroys() {
    if (!destroyPending) return;
    destroyPending = false;  // callbacks below may set it again
    // Callbacks first (they may look at other dying objects), then free.
    for (int pass = 0; pass < 64; ++pass) {  // callbacks may destroy more; each pass handles those
        bool any = false;
        for (Scene* s : LoadedScenes()) {
            for (size_t i = 0; i < s->objects.size(); ++i) {
                GameObject* go = s->objects[i].get();
                for (size_t k = 0; k < go->components.size(); ++k) {
                    Component& c = *go->components[k];
                    if (!(go->destroying || c.destroying) || IsTransformOf(*go, c)) continue;
                    // Skips components that never woke and those an earlier pass has dealt with,
                    // which is what lets `any` stay false in the end.
                    if (c.routines.Empty() && !c.live && !c.awoken) continue;
                    any = true;
                    if (c.live) {
                        // Cleared before the callback, as `awoken` is below, so that a nested
                        // flush cannot call it twice.
                        c.live = false;
                        c.OnDisable();
                    }
                    // After OnDisable, so routines started there are stopped as well; those
                    // started in OnDestroy are caught by the next pass.
                    c.routines.StopAll();
                    if (c.awoken) {
                        c.awoken = false;
                        c.OnDestroy();
                    }
                }
            }
        }
        if (!any) break;
    }
    Lifecycle::Changed();
    for (Scene* s : LoadedScenes()) {
        // Marked components of surviving objects go first; a Transform is left for its object to
        // take along.
        for (auto& o : s->objects)
            std::erase_if(o->components, [&o](auto& c) { return c->destroying && !IsTransformOf(*o, *c); });
        s->EraseDestroyed();
    }
}

std::array<Scene*, 2> SceneManager::LoadedScenes() const { return {persistent.get(), active.get()}; }

std::vector<Component*> SceneManager::LiveComponents() const {
    std::vector<Component*> out;
    for (Scene* s : LoadedScenes())
        for (auto& o : s->objects)
            if (!o->destroying)
                for (auto& c : o->components)
                    if (c->live && !c->destroying) out.push_back(c.get());
    return out;
}

// Asks for `awoken` where LiveComponents asks for `live`, so a component that is not live can
// still be listed. The pointers hold until the next flush frees them.
std::vector<Component*> SceneManager::ActiveObjectComponents() const {
    std::vector<Component*> out;
    for (Scene* s : LoadedScenes())
        for (auto& o : s->objects)
            if (!o->destroying && o->activeInHierarchy())
                for (auto& c : o->components)
                    if (c->awoken && !c->destroying) out.push_back(c.get());
    return out;
}

// The queue is cleared first so that no old load activates later; operations dropped this way
// never become done. The persistent scene is emptied but stays the same object.
void SceneManager::Reset() {
    pending.clear();
    UnloadScene(*active);
    UnloadScene(*persistent);
    active = std::make_unique<Scene>("Empty");
    Lifecycle::Changed();
}

}  // namespace Engine
