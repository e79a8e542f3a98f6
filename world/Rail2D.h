#pragma once
/// A rail: a polyline laid out by the anchor children of its object, with a trigger box around
/// it. The tagged collider entering the box makes the rail announce itself as active; leaving
/// announces that no rail is active.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Engine {
class BoxCollider2D;
}

namespace Vintrel {

/// One point of a rail: its transform position.
class RailAnchor2D : public Engine::Component {};

class Rail2D : public Engine::Component {
public:
    std::string PlayerTag = "Player";
    /// True while the tagged collider is inside the box.
    bool update = false;
    /// The anchors in child order (an empty entry for a child without one).
    std::vector<Engine::Ref<RailAnchor2D>> railAnchors;
    Engine::Ref<Engine::BoxCollider2D> boxCollider2D;

    /// (active, the rail; none when no rail is active).
    static Engine::Event<bool, Rail2D*> OnRailTriggered;

    void Awake() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;

    void Activate(Engine::Collider2D* other);
    void Deactivate(Engine::Collider2D* other);
    /// Refills railAnchors from the children.
    void CollectAnchors();
};

}  // namespace Vintrel
