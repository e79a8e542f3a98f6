#pragma once
/// The engine clock: game time (scaled, stops at scale 0), real time, and the physics step.
#include <cmath>
#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr float DefaultPhysicsStep = 0.02f;

    /// Largest time scale accepted; far beyond any fast-forward the game uses.
    static constexpr float MaxTimeScale = 100.0f;

    float TimeScale() const { return timeScale; }
    /// Refuses (returns false, keeps the scale) a value that is negative, not finite or above
    /// MaxTimeScale: one such value would leave the frame loop's accumulator broken for good.
    bool SetTimeScale(float s) {
        if (!(s >= 0 && s <= MaxTimeScale)) return false;
        timeScale = s;
        return true;
    }

    /// Seconds of game time for this frame; inside a physics step, the physics step.
    float DeltaTime() const { return inPhysicsStep ? physicsStep : deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float PhysicsStep() const { return physicsStep; }
    /// Non-finite steps are refused; tiny ones are raised to 1e-5 s.
    bool SetPhysicsStep(float s) {
        if (!std::isfinite(s)) return false;
        physicsStep = s > 1e-5f ? s : 1e-5f;
        return true;
    }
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
