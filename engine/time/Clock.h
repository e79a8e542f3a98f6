#pragma once
/// The engine clock: game time (scaled, stops at scale 0), real time, and the physics step.
#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr float DefaultPhysicsStep = 0.02f;

    float TimeScale() const { return timeScale; }
    void SetTimeScale(float s) { timeScale = s < 0 ? 0 : s; }

    /// Seconds of game time for this frame; inside a physics step, the physics step.
    float DeltaTime() const { return inPhysicsStep ? physicsStep : deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float PhysicsStep() const { return physicsStep; }
    void SetPhysicsStep(float s) { physicsStep = s > 1e-5f ? s : 1e-5f; }
    /// Longest frame the clock accepts; longer frames are cut to it.
    float MaxDeltaTime() const { return maxDeltaTime; }
    void SetMaxDeltaTime(float s) { maxDeltaTime = s; }

    double Time() const { return time; }  // game time since start
    double UnscaledTime() const { return unscaledTime; }
    double RealTimeSinceStart() const { return realTime; }
    uint64_t FrameCount() const { return frameCount; }
    bool InPhysicsStep() const { return inPhysicsStep; }

    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    int VSyncCount() const { return vSyncCount; }
    void SetVSyncCount(int n) { vSyncCount = n; }

    // Driven by the frame loop.
    void BeginFrame(float realDt);
    void SetInPhysicsStep(bool v) { inPhysicsStep = v; }
    void Reset() { *this = Clock{}; }

private:
    float timeScale = 1;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float physicsStep = DefaultPhysicsStep;
    float maxDeltaTime = 1.0f / 3.0f;
    double time = 0, unscaledTime = 0, realTime = 0;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

/// The one clock of the run.
Clock& Time();

}  // namespace Engine
