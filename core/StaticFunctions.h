#pragma once
/// Small static helpers shared by the whole game.
#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Vintrel {

class StaticFunctions {
public:
    /// Runs `action` after `delay` seconds of real time (`realTime`) or game time (stops at time
    /// scale 0, stretches in slow motion), as a routine owned by `component`: if its object is
    /// destroyed or deactivated first, the action never runs. A delay of 0 still waits one frame.
    /// The handle lets the owner stop it early; it is empty when the routine could not start
    /// (no component, or an inactive one).
    static Engine::RoutineHandle DelayExecute(Engine::Component* component, std::function<void()> action, float delay,
                                              bool realTime);

private:
    static Engine::Routine DelayRoutine(std::function<void()> action, float delay, bool realTime);
};

}  // namespace Vintrel
