#pragma once
/// While a scene or template is being built, lifecycle calls wait until the whole tree exists
/// and its references are resolved.
namespace Engine::Lifecycle {

bool Suspended();

/// Bumped whenever the set or the order of running components may have changed (the frame loop
/// rebuilds its lists of components to call only then).
unsigned long long Version();
void Changed();
/// Set when a component started running and has not had its Start yet.
bool& StartsPending();
/// Bumped whenever a component starts a routine (the frame loop visits only components with
/// routines, and looks at all of them again when this moves).
unsigned long long RoutineStarts();
void RoutineStarted();

class Suspend {
public:
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
};

}  // namespace Engine::Lifecycle
