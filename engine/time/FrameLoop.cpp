#include "engine/time/FrameLoop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThread.h"

namespace Engine {

FrameLoop& Loop() {
    static FrameLoop loop;
    return loop;
}

void FrameLoop::AddSystem(EngineSystem* system) {
    if (std::find(systems.begin(), systems.end(), system) != systems.end()) return;
    systems.push_back(system);
    std::stable_sort(systems.begin(), systems.end(), [](auto* a, auto* b) { return a->Order() < b->Order(); });
}

void FrameLoop::RemoveSystem(EngineSystem* system) { std::erase(systems, system); }

void FrameLoop::Reset() {
    accumulator = 0;
    stepsLastFrame = 0;
}

namespace {
// Where a component sits in the lists: its scene's place among the loaded scenes, then its
// object's and its own order numbers (which grow along a scene's object list and an object's
// component list).
struct Key {
    int scene;
    unsigned long long object, component;
    auto operator<=>(const Key&) const = default;
};
}  // namespace

void FrameLoop::Rebuild() {
    // The order is the scenes' object order, as it always was.
    live.clear();
    fixedUpdates.clear();
    updates.clear();
    lateUpdates.clear();
    activeObjects.clear();
    routineOwners.clear();
    loaded = Scenes().LoadedScenes();
    for (Scene* s : loaded)
        for (auto& o : s->Objects()) {
            if (o->IsDestroying()) continue;
            bool objectActive = o->activeInHierarchy();
            for (auto& c : o->Components()) {
                if (c->IsDestroying()) continue;
                if (objectActive && c->awoken) {
                    activeObjects.push_back(c.get());
                    if (!c->Routines().Empty()) routineOwners.push_back(c.get());
                }
                if (!c->live) continue;
                live.push_back(c.get());
                if (c->Callbacks() & CallsFixedUpdate) fixedUpdates.push_back(c.get());
                if (c->Callbacks() & CallsUpdate) updates.push_back(c.get());
                if (c->Callbacks() & CallsLateUpdate) lateUpdates.push_back(c.get());
            }
        }
}

void FrameLoop::Place(Component* c) {
    const GameObject& o = c->gameObject();
    int rank = o.scene() == loaded[0] ? 0 : o.scene() == loaded[1] ? 1 : -1;
    bool present = rank >= 0 && o.scene() && !o.IsDestroying() && !c->IsDestroying();
    bool onActive = present && c->awoken && o.activeInHierarchy();
    bool running = present && c->live;
    const Key key{rank, o.order, c->order};
    auto keyOf = [this](const Component* x) {
        const GameObject& g = x->gameObject();
        return Key{g.scene() == loaded[0] ? 0 : 1, g.order, x->order};
    };
    auto put = [&](std::vector<Component*>& list, bool want) {
        auto at = std::lower_bound(list.begin(), list.end(), key,
                                   [&](const Component* x, const Key& k) { return keyOf(x) < k; });
        bool has = at != list.end() && *at == c;
        if (want && !has)
            list.insert(at, c);
        else if (!want && has)
            list.erase(at);
    };
    put(activeObjects, onActive);
    if (!onActive || !c->Routines().Empty()) put(routineOwners, onActive);
    put(live, running);
    put(fixedUpdates, running && (c->Callbacks() & CallsFixedUpdate));
    put(updates, running && (c->Callbacks() & CallsUpdate));
    put(lateUpdates, running && (c->Callbacks() & CallsLateUpdate));
}

void FrameLoop::RefreshLists() {
    // Most frames change nothing; a change moves just the components it touched.
    if (listsVersion == Lifecycle::Version()) return;
    listsVersion = Lifecycle::Version();
    if (Lifecycle::TakeRebuild() || loaded != Scenes().LoadedScenes()) {
        Rebuild();
        Lifecycle::ClearTouched();
        return;
    }
    for (Component* c : Lifecycle::TouchedComponents()) Place(c);
    Lifecycle::ClearTouched();
}

bool FrameLoop::ListsMatchAWalk() {
    RefreshLists();
    for (Component* c : Lifecycle::RoutineStarters()) AddOwner(c);  // as the next routine pass does
    Lifecycle::ClearRoutineStarters();
    auto kept = std::array{live, fixedUpdates, updates, lateUpdates, activeObjects};
    std::vector<Component*> owners;
    for (Component* c : routineOwners)
        if (!c->Routines().Empty()) owners.push_back(c);
    Rebuild();
    std::vector<Component*> walked;
    for (Component* c : routineOwners) walked.push_back(c);
    return kept == std::array{live, fixedUpdates, updates, lateUpdates, activeObjects} && owners == walked;
}

bool FrameLoop::AddOwner(Component* c, std::size_t* at) {
    const GameObject& o = c->gameObject();
    if (o.scene() != loaded[0] && o.scene() != loaded[1]) return false;
    const Key key{o.scene() == loaded[0] ? 0 : 1, o.order, c->order};
    auto keyOf = [this](const Component* x) {
        const GameObject& g = x->gameObject();
        return Key{g.scene() == loaded[0] ? 0 : 1, g.order, x->order};
    };
    auto less = [&](const Component* x, const Key& k) { return keyOf(x) < k; };
    // Only a component the routine pass would reach: one in activeObjects.
    auto active = std::lower_bound(activeObjects.begin(), activeObjects.end(), key, less);
    if (active == activeObjects.end() || *active != c) return false;
    auto it = std::lower_bound(routineOwners.begin(), routineOwners.end(), key, less);
    if (it != routineOwners.end() && *it == c) return false;
    std::size_t index = static_cast<std::size_t>(it - routineOwners.begin());
    routineOwners.insert(it, c);
    if (at && index <= *at) ++*at;  // joined before the one ticking: that one moved up
    return true;
}

void FrameLoop::TickRoutines() {
    // Checked again per component: an earlier routine may have destroyed or deactivated this one's object.
    auto tick = [](Component* c) {
        if (c->Routines().Empty()) return;
        if (!c->IsDestroying() && !c->gameObject().IsDestroying() && c->gameObject().activeInHierarchy())
            c->Routines().Tick();
    };
    for (Component* c : Lifecycle::RoutineStarters()) AddOwner(c);
    Lifecycle::ClearRoutineStarters();
    // Only those with routines, in the lists' order; one that starts a routine during the pass
    // joins it when it comes after the one ticking, as a walk of them all would have it.
    bool emptied = false;
    for (size_t i = 0; i < routineOwners.size(); ++i) {
        Component* c = routineOwners[i];
        tick(c);
        emptied = emptied || c->Routines().Empty();
        if (!Lifecycle::RoutineStarters().empty()) {
            // Index loop: a start below may not add, but Forget may not run here either.
            const auto& starters = Lifecycle::RoutineStarters();
            for (size_t k = 0; k < starters.size(); ++k) AddOwner(starters[k], &i);
            Lifecycle::ClearRoutineStarters();
        }
    }
    if (emptied) std::erase_if(routineOwners, [](Component* c) { return c->Routines().Empty(); });
}

void FrameLoop::StartPending() {
    if (!Lifecycle::StartsPending()) return;
    Lifecycle::StartsPending() = false;  // components enabled by a Start below set it again
    RefreshLists();
    for (size_t i = 0, n = live.size(); i < n; ++i) {
        Component* c = live[i];
        if (c->started || !c->isActiveAndEnabled()) continue;
        c->started = true;
        c->Start();
    }
}

void FrameLoop::Frame(float realDt) {
    Clock& clock = Time();
    SceneManager& scenes = Scenes();
    clock.BeginFrame(realDt);
    // Callbacks from other threads (web results, advert and cloud SDKs) before any frame logic.
    MainThread().RunPending();
    // Systems added or removed during the frame take part from the next one.
    running.assign(systems.begin(), systems.end());
    for (auto* s : running) s->FrameStart();

    // Physics owes whole steps of the current step length; the game clock stops at scale 0.
    accumulator += static_cast<double>(clock.UnscaledDeltaTime()) * clock.TimeScale();
    stepsLastFrame = 0;
    while (clock.TimeScale() > 0 && accumulator + 1e-9 >= clock.PhysicsStep()) {
        if (stepsLastFrame >= maxSteps) {
            accumulator = 0;  // drop the backlog rather than spiral
            break;
        }
        float step = clock.PhysicsStep();
        StartPending();
        clock.SetInPhysicsStep(true);
        RefreshLists();
        for (size_t i = 0, n = fixedUpdates.size(); i < n; ++i)
            if (fixedUpdates[i]->isActiveAndEnabled()) fixedUpdates[i]->FixedUpdate();
        for (auto* s : running) s->PhysicsStep(step);
        clock.SetInPhysicsStep(false);
        scenes.FlushDestroys();
        accumulator -= step;
        ++stepsLastFrame;
    }

    StartPending();
    RefreshLists();
    for (size_t i = 0, n = updates.size(); i < n; ++i)
        if (updates[i]->isActiveAndEnabled()) updates[i]->Update();
    RefreshLists();
    TickRoutines();
    for (auto* s : running) s->AfterRoutines();
    RefreshLists();
    for (size_t i = 0, n = lateUpdates.size(); i < n; ++i)
        if (lateUpdates[i]->isActiveAndEnabled()) lateUpdates[i]->LateUpdate();
    for (auto* s : running) s->AfterLateUpdate();
    scenes.FlushDestroys();
    scenes.UpdateAsyncLoads();
    for (auto* s : running) s->Render();
    // The SDK thread's work of this frame ends with the frame: nothing it holds can outlive a
    // scene torn down between frames.
    SdkThread().WaitIdle();
}

}  // namespace Engine
