#pragma once
/// A place the climber cannot climb out of (deep water, a pit): a climber that falls into it and
/// stays there, holding nothing, for `seconds` of game time ends the attempt as running out of
/// grips does, so the game-over panel offers Continue instead of leaving the player stuck.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Collider2D;
}

namespace Vintrel {

class StrandZone : public Engine::Component {
public:
    float seconds = 1.0f;

    /// Game time the climber has spent stranded here so far.
    float StrandedFor() const { return stranded; }

    void FixedUpdate() override;
    void OnCollisionEnter2D(const Engine::Collision2D& c) override;
    void OnCollisionExit2D(const Engine::Collision2D& c) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Enter(Engine::Collider2D* other);
    void Leave(Engine::Collider2D* other);
    /// The climber's colliders in contact (a revived climber's old ones go with it).
    std::vector<Engine::Ref<Engine::Collider2D>> touching;
    float stranded = 0;
    /// Game time since the last contact.
    float away = 0;
};

}  // namespace Vintrel
