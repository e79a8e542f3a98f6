#pragma once
/// What the engine does to Box2D bodies besides stepping them: forces, torques and impulses from
/// components and effectors, velocities, poses, gravity scales and damping it sets. A benchmark installs a recorder to
/// replay exactly that work on a bare Box2D world; with none installed each hook is one test.
#include <cstdint>

class b2Body;
class b2World;

namespace Engine {

struct BodyPush {
    enum class Kind : uint8_t {
        Force,            // at the centre
        ForceAt,          // at point (px, py)
        Torque,
        Impulse,          // at the centre
        ImpulseAt,        // at point (px, py)
        AngularImpulse,
        Velocity,         // linear velocity set to (x, y)
        AngularVelocity,  // radians per second in x
        Pose,             // moved to (x, y), angle in px
        Awake,            // x != 0: woken, else put to sleep
        GravityScale,     // x
        LinearDamping,    // x
        AngularDamping,   // x
    };
    const b2Body* body = nullptr;
    Kind kind = Kind::Force;
    float x = 0, y = 0, px = 0, py = 0;
};

class PhysicsRecorder {
public:
    virtual ~PhysicsRecorder() = default;
    virtual void Push(const BodyPush& push) = 0;
    /// After the engine's work before a step, just before Box2D steps `world`.
    virtual void BeforeStep(const b2World& world) = 0;
};

/// The recorder in use (null: none).
PhysicsRecorder* Recorder();
void SetRecorder(PhysicsRecorder* recorder);

}  // namespace Engine
