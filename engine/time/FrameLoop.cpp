#include "engine/time/FrameLoop.h"

#include <algorithm>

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

void FrameLoop::RefreshLists() {
    // Rebuilt only when components started or stopped running, or objects moved: most frames
    // change nothing. The order is the scenes' object order, as it always was.
    if (listsVersion == Lifecycle::Version()) return;
    listsVersion = Lifecycle::Version();
    live.clear();
    fixedUpdates.clear();
    updates.clear();
    lateUpdates.clear();
    activeObjects.clear();
    for (Scene* s : Scenes().LoadedScenes())
        for (auto& o : s->Objects()) {
            if (o->IsDestroying()) continue;
            bool objectActive = o->activeInHierarchy();
            for (auto& c : o->Components()) {
                if (c->IsDestroying()) continue;
                if (objectActive && c->awoken) activeObjects.push_back(c.get());
                if (!c->live) continue;
                live.push_back(c.get());
                if (c->Callbacks() & CallsFixedUpdate) fixedUpdates.push_back(c.get());
                if (c->Callbacks() & CallsUpdate) updates.push_back(c.get());
                if (c->Callbacks() & CallsLateUpdate) lateUpdates.push_back(c.get());
            }
        }
}

void FrameLoop::TickRoutines() {
    // Checked again per component: an earlier routine may have destroyed or deactivated this one's object.
    auto tick = [](Component* c) {
        if (c->Routines().Empty()) return;
        if (!c->IsDestroying() && !c->gameObject().IsDestroying() && c->gameObject().activeInHierarchy())
            c->Routines().Tick();
    };
    if (ownersStarts != Lifecycle::RoutineStarts() || ownersLists != listsVersion) {
        ownersStarts = Lifecycle::RoutineStarts();
        ownersLists = listsVersion;
        routineOwners.clear();
        if (routineOwners.capacity() == 0) routineOwners.reserve(64);  // made in the first frame
        for (size_t i = 0; i < activeObjects.size(); ++i)
            if (!activeObjects[i]->Routines().Empty()) routineOwners.push_back(i);
    }
    // Only those that had routines; once a routine starts during the pass, the rest of the pass
    // looks at every component after the one ticking, as a walk of them all would.
    const size_t n = activeObjects.size();
    for (size_t i : routineOwners) {
        tick(activeObjects[i]);
        if (ownersStarts != Lifecycle::RoutineStarts()) {
            for (++i; i < n; ++i) tick(activeObjects[i]);
            return;
        }
    }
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
