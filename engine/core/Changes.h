#pragma once
/// Counters that move when something changes, so per-step code can keep what it worked out until
/// they move: lists of raw pointers check their entries again only after an object was freed, and
/// orders that follow the hierarchy are sorted again only after a re-parenting.
#include <cstdint>

namespace Engine {

uint64_t ObjectsFreed();
uint64_t HierarchyVersion();

}  // namespace Engine
