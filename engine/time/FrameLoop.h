#pragma once
/// One frame of the game, in this order:
///   actions posted to the main thread (MainThread.h)
///   systems' frame start (input)
///   the physics steps this frame owes (none at time scale 0), each: FixedUpdate, systems'
///     physics step (Box2D and contact dispatch), destroys flushed
///   Start of components not yet started, Update, routines, systems' after-routines (tweens),
///   LateUpdate, systems' late work, destroys flushed, asynchronous scene loads, render.
#include <array>
#include <vector>

namespace Engine {

class Component;
class Scene;

/// An engine facility that takes part in the frame (physics, tweens, input, renderer, ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameStart() {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void AfterRoutines() {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    /// Systems run in ascending order.
    virtual int Order() const { return 0; }
};

class FrameLoop {
public:
    /// Runs one frame that took `realDt` seconds of real time.
    void Frame(float realDt);

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    int MaxPhysicsStepsPerFrame() const { return maxSteps; }
    void SetMaxPhysicsStepsPerFrame(int n) { maxSteps = n; }
    int StepsLastFrame() const { return stepsLastFrame; }
    void Reset();

    /// Whether the kept lists of components to call are what a fresh walk of the scenes gives
    /// (for tests; brings the lists up to date first).
    bool ListsMatchAWalk();

private:
    void StartPending();
    void RefreshLists();
    void Rebuild();
    /// Puts a component whose state changed where it belongs in each list, or takes it out.
    void Place(Component* c);
    /// Adds a component that started a routine to the routine owners when it is on an active object.
    bool AddOwner(Component* c, std::size_t* at = nullptr);
    void TickRoutines();
    std::vector<EngineSystem*> systems;
    std::vector<EngineSystem*> running;  // this frame's systems
    // Running components by callback, in the scenes' object order, kept up to date by the
    // components the lifecycle reports as changed (a fresh walk only after objects were freed or
    // moved between scenes, or scenes changed).
    std::vector<Component*> live, fixedUpdates, updates, lateUpdates, activeObjects;
    unsigned long long listsVersion = 0;
    std::array<Scene*, 2> loaded{};  // the scenes the lists were made of, in order
    // The components of activeObjects that have (or lately had) routines, in the same order.
    std::vector<Component*> routineOwners;
    double accumulator = 0;
    int maxSteps = 8;
    int stepsLastFrame = 0;
};

FrameLoop& Loop();

}  // namespace Engine
