/*
 * Hands a scene-wired event to StaticFunctions::DelayExecute, to be raised after `delay` seconds.
 */
#include "ui/DelayInvoke.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Vintrel {

namespace {
const Engine::Registrar<DelayInvoke> registrar("DelayInvoke");
const Engine::SceneMethod<DelayInvoke> invokeMethod("DelayInvoke", "InvokeEvent", &DelayInvoke::InvokeEvent);
}  // namespace

void DelayInvoke::InvokeEvent() {
    if (!gameObject().activeInHierarchy()) return;
    // The callback checks this Ref when the wait ends, because the component may have been
    // destroyed by then.
    Engine::Ref<DelayInvoke> self = this;
    StaticFunctions::DelayExecute(
        this,
        [self] {
            if (self) self->invokeEvent.Invoke();
        },
        delay, false);
}

}  // namespace Vintrel
