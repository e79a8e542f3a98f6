#pragma once
/// What OnCollisionEnter2D / OnCollisionExit2D receive. Seen from the receiving object: `collider`
/// is the incoming (other) collider and `otherCollider` the receiver's own, the usual naming in 2D
/// engines. Pointers are valid for the duration of the call only.
#include "engine/core/Math.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct Collision2D {
    Collider2D* collider = nullptr;         ///< the other object's collider
    Collider2D* otherCollider = nullptr;    ///< the receiving object's collider
    Rigidbody2D* rigidbody = nullptr;       ///< the body of `collider`, or null when it is static
    Rigidbody2D* otherRigidbody = nullptr;  ///< the body of `otherCollider`, or null
    GameObject* gameObject = nullptr;       ///< the other object (owner of `collider`)
    Transform* transform = nullptr;         ///< its transform

    /// Contact points in world space; none on exit.
    int contactCount = 0;
    Vec2 points[2]{};
    /// Surface normal, pointing from the other collider towards the receiver's.
    Vec2 normal{};
    /// Velocity of the other body relative to the receiver's at the contact, before the impact
    /// was resolved.
    Vec2 relativeVelocity{};

    Vec2 point() const { return points[0]; }
};

}  // namespace Engine
