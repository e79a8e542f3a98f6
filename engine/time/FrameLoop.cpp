#include "engine/time/FrameLoop.h"

#include <algorithm>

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

void FrameLoop::StartPending() {
    for (Component* c : Scenes().LiveComponents()) {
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
    auto snapshot = systems;
    for (auto* s : snapshot) s->FrameStart();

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
        for (Component* c : scenes.LiveComponents())
            if (c->isActiveAndEnabled()) c->FixedUpdate();
        for (auto* s : snapshot) s->PhysicsStep(step);
        clock.SetInPhysicsStep(false);
        scenes.FlushDestroys();
        accumulator -= step;
        ++stepsLastFrame;
    }

    StartPending();
    for (Component* c : scenes.LiveComponents())
        if (c->isActiveAndEnabled()) c->Update();
    // Checked again per component: an earlier routine may have destroyed or deactivated this one's object.
    for (Component* c : scenes.ActiveObjectComponents())
        if (!c->IsDestroying() && !c->gameObject().IsDestroying() && c->gameObject().activeInHierarchy())
            c->Routines().Tick();
    for (auto* s : snapshot) s->AfterRoutines();
    for (Component* c : scenes.LiveComponents())
        if (c->isActiveAndEnabled()) c->LateUpdate();
    for (auto* s : snapshot) s->AfterLateUpdate();
    scenes.FlushDestroys();
    scenes.UpdateAsyncLoads();
    for (auto* s : snapshot) s->Render();
    // The SDK thread's work of this frame ends with the frame: nothing it holds can outlive a
    // scene torn down between frames.
    SdkThread().WaitIdle();
}

}  // namespace Engine
