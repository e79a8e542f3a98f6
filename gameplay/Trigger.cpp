/*
 * Announces that a level object was activated, and registers its two actions by name so wired
 * events can call them. ActivateTrigger tells the listeners shared by every trigger first, then
 * the calls wired to this one, and only then marks it as triggered; Reset clears that mark.
 */
#include "gameplay/Trigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Trigger> registrar("Trigger");
const bool activateAction = BoundEvent::RegisterMethod<Trigger>("Trigger.ActivateTrigger", &Trigger::ActivateTrigger);
const bool resetAction = BoundEvent::RegisterMethod<Trigger>("Trigger.Reset", &Trigger::Reset);
// The event is static, so its listeners can outlive the triggers; the hook clears them.
const bool resetHook = Engine::TestHooks::Add([] { Trigger::OnTriggerActive.Reset(); });
}  // namespace

const char* TriggerTypeName(TriggerType type) {
    switch (type) {
        case TriggerType::end:
            return "end";
        case TriggerType::none:
            return "none";
        case TriggerType::star:
            return "star";
        case TriggerType::tip:
            return "tip";
    }
    return "none";
}

void Trigger::Fields(Engine::FieldVisitor& f) {
    // "type" names the component in scene files, so the kind is written "triggerType".
    f("triggerType", type);
    f("data", data);
    f("OnTriggerUsed", OnTriggerUsed.calls);
    f("OnReset", OnReset.calls);
    f("once", once);
    f("isTriggered", isTriggered);
}

void Trigger::ActivateTrigger() {
    // Without once, isTriggered is only a record and the trigger fires each time.
    if (isTriggered && once) return;
    if (Engine::Trace::Active()) Engine::Trace::Write("trigger", {{"kind", TriggerTypeName(type)}, {"data", data}});
    OnTriggerActive.Emit(type, data);
    OnTriggerUsed.Invoke();
    isTriggered = true;
}

void Trigger::Reset() {
    once = false;
    isTriggered = false;
    OnReset.Invoke();
}

}  // namespace Vintrel
