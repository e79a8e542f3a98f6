/*
 * Sends two kinds of contact, collisions and triggers, down one path. The four engine callbacks
 * drop the kind that is switched off and hand the rest to Sense, which checks the tag. Report then
 * picks the outlet, either the wired events or OnPlayerSensed. The wired events are invoked
 * without arguments, so only code listeners learn which object it was.
 */
#include "gameplay/CollisionSignal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeptList.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace Vintrel {

namespace {
const Engine::Registrar<CollisionSignal> registrar("CollisionSignal");
}

void CollisionSignal::Fields(Engine::FieldVisitor& f) {
    f("triggerTag", triggerTag);
    f("otherTags", otherTags);
    f("isAuto", isAuto);
    f("useCollisionEvent", useCollisionEvent);
    f("useTriggerEvent", useTriggerEvent);
    f("tagMatters", tagMatters);
    f("OnEnterEvent", OnEnterEvent.calls);
    f("OnExitEvent", OnExitEvent.calls);
}

void CollisionSignal::OnCollisionEnter2D(const Engine::Collision2D& c) {
    if (useCollisionEvent) Sense(true, c.gameObject);
}
void CollisionSignal::OnCollisionExit2D(const Engine::Collision2D& c) {
    if (useCollisionEvent) Sense(false, c.gameObject);
}
void CollisionSignal::OnTriggerEnter2D(Engine::Collider2D& other) {
    if (useTriggerEvent) Sense(true, &other.gameObject());
}
void CollisionSignal::OnTriggerExit2D(Engine::Collider2D& other) {
    if (useTriggerEvent) Sense(false, &other.gameObject());
}

void CollisionSignal::Sense(bool entering, Engine::GameObject* other) {
    // A collision hands over a pointer, which may be null; without an object there is no tag to
    // test and nothing to report.
    if (!other) return;
    if (!tagMatters) {
        Report(entering, other);
        return;
    }
    // triggerTag counts only while otherTags is empty: with otherTags holding just "Rock" and
    // triggerTag "Player", a contact with a Player reports nothing.
    if (otherTags.empty()) {
        if (other->CompareTag(triggerTag)) Report(entering, other);
        return;
    }
    // A copy, since a handler may edit the list.
    Engine::KeptCopy<std::string> tags(otherTags);
    const size_t count = tags.size();
    for (size_t i = 0; i < count; ++i)
        if (other->CompareTag(tags[i])) Report(entering, other);
}

void CollisionSignal::Report(bool entering, Engine::GameObject* other) {
    if (isAuto) {
        (entering ? OnEnterEvent : OnExitEvent).Invoke();
    } else {
        OnPlayerSensed.Emit(entering, other);
    }
}

}  // namespace Vintrel
