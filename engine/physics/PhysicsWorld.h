#pragma once
/// The one physics world of the run: objects keep their bodies when they move between scenes.
/// It joins the frame loop and, in each physics step the loop owes (none at time scale 0):
///   pushes transforms that code moved, applies queued moves, makes pending joints, applies area
///   effectors; steps Box2D (8 velocity, 3 position iterations); writes body poses back to the
///   transforms; then sends the buffered contact events (collision and trigger enter and exit) to
///   the components of both objects, in the order Box2D reported them, each once.
///
/// @warning Box2D is never touched from inside its callbacks: the listener only copies contacts
/// into a buffer. Handlers run after the step and may destroy or disable anything.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/FrameLoop.h"

class b2World;
class b2Body;

namespace Engine {

class Rigidbody2D;
class Collider2D;
class Joint2D;
class AreaEffector2D;

class PhysicsWorld final : public EngineSystem {
public:
    /// The world, made on first use.
    static PhysicsWorld& Get();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One step of `dt` seconds (ignored when dt <= 0 or when called from inside a step).
    void Step(float dt);
    void PhysicsStep(float dt) override { Step(dt); }

    Vec2 Gravity();
    void SetGravity(Vec2 gravity);

    /// A hash of every body's position and angle, bit for bit, in the world's body order.
    uint64_t StateHash() const;
    int BodyCount() const;
    int JointCount() const;
    /// Steps taken since the world was made.
    uint64_t StepCount() const;

    /// Drops everything and starts an empty world (tests).
    void Reset();

    // --- Engine-internal: the physics components use these ---
    b2World& B2() const;
    /// Bumped by Reset; a component's handles from an older world are stale.
    uint32_t Epoch() const;
    /// Static body at the origin for joints without a connected body.
    b2Body* GroundBody();
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(Joint2D& joint);
    void Remove(Joint2D& joint);
    void Add(AreaEffector2D& effector);
    void Remove(AreaEffector2D& effector);
    /// Sends the contact events recorded so far (ends caused by removing fixtures between steps).
    void DispatchContacts();
    bool IsTouching(ObjectId colliderA, ObjectId colliderB) const;

private:
    PhysicsWorld();
    void PreStep(float dt);
    void PostStep(float dt);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
