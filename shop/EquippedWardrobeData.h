#pragma once
/// One worn item and the pieces made for it: one slot per entry of the item that was present, in
/// order, empty where the entry made no piece.
#include <vector>

#include "core/WardrobeItem.h"
#include "engine/core/GameObject.h"

namespace Vintrel {

struct EquippedWardrobeData {
    WardrobeItem wardrobeItem;
    std::vector<Engine::Ref<Engine::GameObject>> gameObjects;
};

}  // namespace Vintrel
