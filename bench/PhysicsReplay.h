#pragma once
// Fair step benchmarks: the engine run's pushes on its bodies (forces, torques, impulses,
// velocities and poses set, effector work), recorded per step, replayed on a bare Box2D world of
// the same bodies; and a split of an engine frame into its physics step and the rest.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsRecorder.h"
#include "engine/time/FrameLoop.h"

namespace BenchSupport {

/// Records while alive.
class StepRecording final : public Engine::PhysicsRecorder {
public:
    StepRecording();
    ~StepRecording() override;
    void Push(const Engine::BodyPush& push) override;
    void BeforeStep(const b2World& world) override;
    /// Call once the engine run is over, while its world still stands: keeps the final poses.
    void Finish(const b2World& world);

    struct Pose {
        int type = 0;
        b2Vec2 position{};
        float angle = 0;
    };
    struct Op {
        int body = -1;  // index into the bodies seen at the first step; -1: made later
        Engine::BodyPush push;
    };
    std::vector<Pose> start, end;     // per body, at the first step and at the end
    std::vector<std::vector<Op>> steps;  // what was done before each step
    uint64_t unmatched = 0;

private:
    int IndexOf(const b2Body* body) const;
    std::vector<const b2Body*> seen;
    std::vector<Op> current;
};

/// The recording's bodies matched to a bare world's by type and nearest starting pose.
class StepReplay {
public:
    StepReplay(const StepRecording& recording, b2World& world);
    /// The pushes of step `k` (none past the end).
    void Apply(size_t k);
    /// Largest distance between a body here and the same body at the end of the engine run.
    float Drift() const;
    uint64_t Unmatched() const { return unmatched; }
    /// Engine bodies with no twin here, and moving bodies here with no twin in the engine.
    int UnmappedBodies() const { return unmappedBodies; }
    int ExtraBodies() const { return extraBodies; }
    /// The counters that show both sides did the same work.
    void Report(benchmark::State& state) const;

private:
    const StepRecording& recording;
    std::vector<b2Body*> bodies;  // per recorded body
    uint64_t unmatched = 0;
    int unmappedBodies = 0, extraBodies = 0;
};

/// Times the loop's physics steps (the systems' physics step: the sync, Box2D and the contact
/// events), so a frame benchmark can report them apart from the rest of the frame.
class PhysicsTimer {
public:
    PhysicsTimer();
    ~PhysicsTimer();
    double Seconds() const { return seconds; }
    void Clear() { seconds = 0; }

private:
    struct Probe final : Engine::EngineSystem {
        Probe(PhysicsTimer& timer, bool start) : timer(timer), start(start) {}
        void PhysicsStep(float) override;
        int Order() const override { return start ? -1000000 : 1000000; }
        PhysicsTimer& timer;
        bool start;
    };
    Probe before{*this, true}, after{*this, false};
    std::chrono::steady_clock::time_point began;
    double seconds = 0;
};

/// "physics" and "frame" (the rest) per iteration, and the heap allocations per iteration.
void ReportFrameSplit(benchmark::State& state, double physicsSeconds, double totalSeconds, uint64_t allocations);

}  // namespace BenchSupport
