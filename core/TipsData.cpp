/*
 * Picks a random hint and returns a reference into the list, valid until the list changes.
 */
#include "core/TipsData.h"

#include <cassert>

#include "engine/core/Random.h"

namespace Vintrel {

const std::string& TipsData::GetRandomTip() const {
    assert(!tips.empty() && "GetRandomTip needs at least one tip");
    // Static, because the reference returned for an empty list must outlive the call.
    static const std::string none;
    if (tips.empty()) return none;
    return tips[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(tips.size())))];
}

void TipsData::Fields(Engine::FieldVisitor& f) { f("tips", tips); }

}  // namespace Vintrel
