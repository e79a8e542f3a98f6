#pragma once
/// While a scene or template is being built, lifecycle calls wait until the whole tree exists
/// and its references are resolved.
#include <vector>

namespace Engine {
class Component;
}

namespace Engine::Lifecycle {

bool Suspended();

/// The next number of the order objects and components are kept in (growing).
unsigned long long NextOrder();

/// Bumped whenever the set or the order of running components may have changed.
unsigned long long Version();
/// A change only a fresh walk of the scenes answers (objects freed or moved between scenes,
/// scenes swapped): the frame loop rebuilds its lists of components to call.
void Changed();
/// This component may have started or stopped running, been woken, started dying, or its
/// object's active flags changed: the frame loop moves just it in its lists.
void Touched(Component& c);
/// Takes the rebuild asked for by Changed since the last call (the touched list is dropped then).
bool TakeRebuild();
/// Components touched since the last ClearTouched, each once (none while a rebuild is owed).
const std::vector<Component*>& TouchedComponents();
void ClearTouched();
/// A component going away leaves the touched list.
void Forget(Component& c);
/// Set when a component started running and has not had its Start yet.
bool& StartsPending();
/// Bumped whenever a component starts a routine.
unsigned long long RoutineStarts();
void RoutineStarted(Component& c);
/// Components that started a routine since the last ClearRoutineStarters, each once.
const std::vector<Component*>& RoutineStarters();
void ClearRoutineStarters();

class Suspend {
public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
};

}  // namespace Engine::Lifecycle
