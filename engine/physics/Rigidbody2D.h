#pragma once
/// A 2D rigid body. The Box2D body is made in OnEnable at the object's transform and removed in
/// OnDisable; colliders on the object and its children (up to the next Rigidbody2D) become its
/// fixtures. After each step the body's pose is written to the transform; a transform moved by
/// code is pushed to the body before the next step.
///
/// Forces added with ForceMode2D::Force are applied in the next physics step and act for that step
/// only (add them every FixedUpdate for a continuous force). Angles are degrees.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
struct b2BodyDef;

namespace Engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

/// Bit flags. Freezing both position axes holds the body still (rotation too); a single axis is
/// held by resetting that coordinate after each step.
enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = 3,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) {
    return static_cast<RigidbodyConstraints2D>(~static_cast<int>(a) & 7);
}
/// True when every bit of `flags` is set in `value`.
constexpr bool HasConstraint(RigidbodyConstraints2D value, RigidbodyConstraints2D flags) {
    return (value & flags) == flags;
}

class Rigidbody2D final : public Component {
public:
    RigidbodyType2D bodyType() const { return type; }
    void SetBodyType(RigidbodyType2D value);

    /// With useAutoMass the mass comes from the colliders' densities; otherwise it is this value
    /// and the densities only spread it.
    float mass() const;
    void SetMass(float value);
    bool useAutoMass() const { return autoMass; }
    void SetUseAutoMass(bool value);
    float inertia() const;

    float gravityScale() const { return gravity; }
    void SetGravityScale(float value);
    float linearDrag() const { return linearDamping; }
    void SetLinearDrag(float value);
    float angularDrag() const { return angularDamping; }
    void SetAngularDrag(float value);

    Vec2 velocity() const;
    void SetVelocity(Vec2 value);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    RigidbodyConstraints2D constraints() const { return constraintFlags; }
    void SetConstraints(RigidbodyConstraints2D value);
    bool fixedRotation() const { return HasConstraint(constraintFlags, RigidbodyConstraints2D::FreezeRotation); }
    void SetFixedRotation(bool value);
    CollisionDetectionMode2D collisionDetectionMode() const { return detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D value);

    /// The body's pose (the transform's while there is no body).
    Vec2 position() const;
    float rotation() const;
    Vec2 worldCenterOfMass() const;
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to `position` during the next step, pushing what lies in its way (the way to
    /// drive kinematic bodies).
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    void Sleep();
    /// True while the body exists in the world.
    bool IsSimulated() const { return Body() != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& f) override;

    // --- Engine-internal ---
    b2Body* Body() const;
    /// Everything a body definition takes from this component except the pose and user data
    /// (also used by the Box2D-only scene builder).
    void FillBodyDef(b2BodyDef& def) const;
    /// Mass after a collider was added or removed.
    void RefreshMass();
    /// Box2D body type for the current type and constraints (a fully frozen body is kinematic).
    int EffectiveB2Type() const;
    /// Called by the world for the bodies it holds (their body exists in the current world).
    void PreStep(float dt);
    void PostStep();
    /// Depth in the hierarchy: parents write their pose before children.
    int HierarchyDepth() const;
    /// The transform's world stamp right after PostStep last wrote the body's pose to it (0: never).
    uint64_t WrittenStamp() const { return writtenStamp; }

private:
    void ApplyType();
    void PullFromBody();
    /// PreStep for a body whose transform may have moved or that has a move queued.
    void PreStepChanged(float dt);

    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float massValue = 1;
    bool autoMass = false;
    float gravity = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    Vec2 linearVelocity{};
    float angularSpeed = 0;  // degrees per second
    RigidbodyConstraints2D constraintFlags = RigidbodyConstraints2D::None;
    CollisionDetectionMode2D detection = CollisionDetectionMode2D::Discrete;

    b2Body* body = nullptr;
    uint32_t epoch = 0;
    Vec3 syncedPosition{};  // transform pose last pushed or written
    float syncedRotation = 0;
    uint64_t poseStamp = 0;  // the transform's world stamp when its pose was last looked at
    uint64_t writtenStamp = 0;
    Transform* synced = nullptr;  // this object's transform, kept for the per-step checks
    Vec2 bodyPosition{};  // body pose at that time
    float bodyAngle = 0;
    bool hasMoveTarget = false, hasRotationTarget = false;
    Vec2 moveTarget{};
    float rotationTarget = 0;
    Vec2 velocityBeforeMove{};
    float angularVelocityBeforeMove = 0;
    Vec2 heldPosition{};
    bool awakeBeforeStep = true;
};

}  // namespace Engine
