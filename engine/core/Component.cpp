/*
 * Links a component to its owning game object and to the lifecycle: it looks up shared data
 * through the owner, passes on changes of the enabled flag and guards the start of routines.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace Engine {

Component::~Component() { Lifecycle::Forget(*this); }

Transform& Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }

void Component::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    enabledSelf = value;
    // Without an owner only the flag is stored.
    if (owner) owner->RefreshComponent(*this, owner->activeInHierarchy());
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like the engines we learn from: a routine cannot start on an inactive object.
    if (!owner || !owner->activeInHierarchy() || IsDestroying()) return {};
    Lifecycle::RoutineStarted(*this);
    return routines.Start(std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    routines.Stop(handle);
    // Clears the caller's copy, so it no longer refers to the stopped routine.
    handle = {};
}

void Component::StopAllRoutines() { routines.StopAll(); }

}  // namespace Engine
