#pragma once
/// A registry of "reset between tests" functions: every module with static state (static events,
/// single instances) adds one, and test fixtures call ResetAll.
#include <functional>

namespace Engine::TestHooks {

/// Registers a reset; returns true so it can initialise a static.
bool Add(std::function<void()> reset);
void ResetAll();

}  // namespace Engine::TestHooks
