#pragma once
/// Turns contacts of this object's collider into game logic without code: filtered by tag, it
/// either raises OnPlayerSensed (code mode) or fires the wired event lists (auto mode).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {

class CollisionSignal : public Engine::Component {
public:
    std::string triggerTag = "Player";
    /// Tags that count instead of triggerTag when not empty (a tag listed twice reports twice).
    std::vector<std::string> otherTags;
    bool isAuto = false;
    bool useCollisionEvent = false;
    bool useTriggerEvent = true;
    bool tagMatters = true;
    BoundEvent OnEnterEvent;
    BoundEvent OnExitEvent;
    /// Code mode: (entering, the other object).
    Engine::Event<bool, Engine::GameObject*> OnPlayerSensed;

    void OnCollisionEnter2D(const Engine::Collision2D& c) override;
    void OnCollisionExit2D(const Engine::Collision2D& c) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;

    /// One contact event: `entering` true on begin, false on end.
    void Sense(bool entering, Engine::GameObject* other);

private:
    void Report(bool entering, Engine::GameObject* other);
};

}  // namespace Vintrel
