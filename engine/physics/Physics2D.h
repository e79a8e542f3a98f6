#pragma once
/// Queries against the physics world: circle and point overlaps, circle casts and ray casts,
/// filtered by a layer mask and a depth range (the collider object's world z). Trigger colliders
/// are included unless SetQueriesHitTriggers(false). Results see the world as of the last step
/// (or the last change to a collider). Returned pointers are valid for this frame.
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the collider's body, or null when static
    Transform* transform = nullptr;
    Vec2 point{};     // where the cast touched the collider
    Vec2 normal{};    // the surface normal there
    Vec2 centroid{};  // the cast shape's centre at the hit
    float distance = 0;
    float fraction = 0;  // of the cast distance
    explicit operator bool() const { return collider != nullptr; }
};

namespace Physics2D {

inline constexpr int AllLayers = -1;
inline constexpr int IgnoreRaycastLayer = 1 << 2;
inline constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool value);

Vec2 Gravity();
void SetGravity(Vec2 gravity);

/// The collider overlapping the circle that lies nearest to `point` (distance from the point to
/// the collider's surface, 0 inside it); null when none. Ties go to the first found.
Collider2D* OverlapCircle(Vec2 point, float radius, int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                          float maxDepth = Infinity);
/// Every collider overlapping the circle, each once.
std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, int layerMask = DefaultRaycastLayers,
                                          float minDepth = -Infinity, float maxDepth = Infinity);
/// The same into `results` (cleared first), which keeps its room: for queries made every frame.
void OverlapCircleNonAlloc(Vec2 point, float radius, std::vector<Collider2D*>& results,
                           int layerMask = DefaultRaycastLayers, float minDepth = -Infinity, float maxDepth = Infinity);
/// The first collider OverlapCircleNonAlloc would list whose `attachedRigidbody()` is not
/// `notOnBody` (a null one passes over colliders without a body) and which is not `notCollider`;
/// null when none. The walk stops there, and colliders passed over are not tested for overlap:
/// for a hand's reach, which ignores the hold it hangs from.
Collider2D* OverlapCircleFirstExcept(Vec2 point, float radius, const Rigidbody2D* notOnBody,
                                     const Collider2D* notCollider, int layerMask = DefaultRaycastLayers,
                                     float minDepth = -Infinity, float maxDepth = Infinity);
/// A collider containing the point (edges contain no points).
Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                         float maxDepth = Infinity);

/// Sweeps a circle from `origin` along `direction` for `distance` and reports the first collider
/// it touches. A collider the circle already overlaps at the start is hit at distance 0, with the
/// normal facing back along the cast.
RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = Infinity,
                        int layerMask = DefaultRaycastLayers, float minDepth = -Infinity, float maxDepth = Infinity);
/// Every collider the swept circle touches, nearest first.
std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = Infinity,
                                        int layerMask = DefaultRaycastLayers, float minDepth = -Infinity,
                                        float maxDepth = Infinity);
/// The first collider along the ray. A ray starting inside a collider does not hit it.
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity, int layerMask = DefaultRaycastLayers,
                     float minDepth = -Infinity, float maxDepth = Infinity);

}  // namespace Physics2D
}  // namespace Engine
