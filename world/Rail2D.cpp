/*
 * Turns the tagged collider's visits to the rail's box into a static event, so that a listener can
 * follow the active rail without knowing the rails beforehand.
 */
#include "world/Rail2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Rail2D> registrar("Rail2D");
const Engine::Registrar<RailAnchor2D> anchorRegistrar("RailAnchor2D");
}  // namespace

Engine::Event<bool, Rail2D*> Rail2D::OnRailTriggered;

void Rail2D::Fields(Engine::FieldVisitor& f) {
    f("PlayerTag", PlayerTag);
    f("update", update);
}

void Rail2D::Awake() {
    boxCollider2D = GetComponent<Engine::BoxCollider2D>();
    // Enter and exit must arrive as trigger callbacks, so the box is made a trigger whatever the
    // scene set.
    if (Engine::BoxCollider2D* box = boxCollider2D.Get()) box->SetIsTrigger(true);
    CollectAnchors();
    update = false;
}

void Rail2D::CollectAnchors() {
    // Clearing first lets a repeat call rebuild the list instead of appending to it.
    railAnchors.clear();
    for (Engine::Transform* child : transform().Children())
        railAnchors.push_back(child->gameObject().GetComponent<RailAnchor2D>());
}

void Rail2D::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (other.CompareTag(PlayerTag)) Activate(&other);
}

void Rail2D::OnTriggerExit2D(Engine::Collider2D& other) {
    if (other.CompareTag(PlayerTag)) Deactivate(&other);
}

void Rail2D::Activate(Engine::Collider2D*) {
    update = true;
    OnRailTriggered.Emit(true, this);
}

void Rail2D::Deactivate(Engine::Collider2D*) {
    update = false;
    // The exit passes null, so listeners must check the flag or the pointer before using the rail.
    OnRailTriggered.Emit(false, nullptr);
}

}  // namespace Vintrel
