/*
 * Keeps reset callbacks in the order they were added and runs them in that order; the
 * function-local list is built on first use, so static initialisers in other modules can add to it
 * early.
 */
#include "engine/platform/TestHooks.h"

#include <vector>

namespace Engine::TestHooks {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool Add(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void ResetAll() {
    for (auto& r : resets()) r();
}

}  // namespace Engine::TestHooks
