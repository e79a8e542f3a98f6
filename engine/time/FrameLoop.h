#pragma once
/// One frame of the game, in this order:
///   actions posted to the main thread (MainThread.h)
///   systems' frame start (input)
///   the physics steps this frame owes (none at time scale 0), each: FixedUpdate, systems'
///     physics step (Box2D and contact dispatch), destroys flushed
///   Start of components not yet started, Update, routines, systems' after-routines (tweens),
///   LateUpdate, systems' late work, destroys flushed, asynchronous scene loads, render.
#include <vector>

namespace Engine {

class Component;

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

private:
    void StartPending();
    void RefreshLists();
    void TickRoutines();
    std::vector<EngineSystem*> systems;
    std::vector<EngineSystem*> running;  // this frame's systems
    // Running components by callback, kept until the lifecycle changes.
    std::vector<Component*> live, fixedUpdates, updates, lateUpdates, activeObjects;
    unsigned long long listsVersion = 0;
    // Where in activeObjects the components with routines sat when the lists or the routines
    // last changed.
    std::vector<std::size_t> routineOwners;
    unsigned long long ownersStarts = ~0ull, ownersLists = ~0ull;
    double accumulator = 0;
    int maxSteps = 8;
    int stepsLastFrame = 0;
};

FrameLoop& Loop();

}  // namespace Engine
