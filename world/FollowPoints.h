#pragma once
/// A moving platform: drives a kinematic body from waypoint to waypoint at a steady speed, each
/// physics step, and starts again at the first waypoint when looping.
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/BoundEvent.h"

namespace Engine {
class Rigidbody2D;
}

namespace Vintrel {

class FollowPoints : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Transform>> pointsToFollow;
    /// The body moved; taken from this object on the first frame.
    Engine::Ref<Engine::Rigidbody2D> rb;
    /// Units per second.
    float moveSpeed = 5;
    float stoppingDistance = 0.1f;
    bool isLooping = false;
    bool canMove = true;
    /// Invoked each time the path restarts.
    BoundEvent OnLoop;
    int currentPointIndex = 0;

    void Start() override;
    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Stops or starts the platform; either way the path restarts at the first waypoint.
    void ChangeMoveState(bool state);
};

}  // namespace Vintrel
