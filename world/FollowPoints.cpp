/*
 * Steers a rigid body towards the waypoint at currentPointIndex in FixedUpdate and advances the
 * index once the body is close enough. Two named actions, registered during static initialization,
 * find the component on the object they are given and call ChangeMoveState to start or stop it.
 * Both share the one index, which that call sets back to 0.
 */
#include "world/FollowPoints.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<FollowPoints> registrar("FollowPoints");
const bool startAction =
    BoundEvent::Register("FollowPoints.StartMoving", [](Engine::GameObject& go, const std::string&) {
        if (auto* p = go.GetComponent<FollowPoints>()) p->ChangeMoveState(true);
    });
const bool stopAction = BoundEvent::Register("FollowPoints.StopMoving", [](Engine::GameObject& go, const std::string&) {
    if (auto* p = go.GetComponent<FollowPoints>()) p->ChangeMoveState(false);
});
}  // namespace

void FollowPoints::Fields(Engine::FieldVisitor& f) {
    f("pointsToFollow", pointsToFollow);
    f("moveSpeed", moveSpeed);
    f("stoppingDistance", stoppingDistance);
    f("isLooping", isLooping);
    f("canMove", canMove);
    f("OnLoop", OnLoop.calls);
    f("currentPointIndex", currentPointIndex);
}

void FollowPoints::Start() {
    if (!rb) rb = GetComponent<Engine::Rigidbody2D>();
}

void FollowPoints::FixedUpdate() {
    Engine::Rigidbody2D* body = rb.Get();
    int count = static_cast<int>(pointsToFollow.size());
    if (!body || !canMove || count == 0 || currentPointIndex < 0 || currentPointIndex >= count) return;
    Engine::Transform* point = pointsToFollow[static_cast<size_t>(currentPointIndex)].Get();
    if (!point) return;
    Engine::Vec2 target = point->position().xy();
    Engine::Vec2 p = body->position();
    body->MovePosition(p + (target - p).Normalized() * moveSpeed * Engine::Time().PhysicsStep());
    // Uses the position read before this step's move, so an arrival is noticed one step later.
    if (Engine::Vec2::Distance(p, target) >= stoppingDistance) return;
    ++currentPointIndex;
    // With three points the index runs 0, 1, 2 and then back to 0 when looping; otherwise it rests
    // at 3, and the range check above ends later steps until ChangeMoveState resets it.
    if (currentPointIndex >= count && isLooping) {
        currentPointIndex = 0;
        OnLoop.Invoke();
    }
}

void FollowPoints::ChangeMoveState(bool state) {
    canMove = state;
    currentPointIndex = 0;
}

}  // namespace Vintrel
