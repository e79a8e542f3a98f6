#include "core/StaticFunctions.h"

namespace Vintrel {

Engine::RoutineHandle StaticFunctions::DelayExecute(Engine::Component* component, std::function<void()> action,
                                                    float delay, bool realTime) {
    if (!component) return {};
    return component->StartRoutine(DelayRoutine(std::move(action), delay, realTime));
}

Engine::Routine StaticFunctions::DelayRoutine(std::function<void()> action, float delay, bool realTime) {
    if (realTime) co_await Engine::WaitForRealSeconds(delay);
    else co_await Engine::WaitForSeconds(delay);
    if (action) action();
}

}  // namespace Vintrel
