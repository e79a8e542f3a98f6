#pragma once
/// The table of cosmetic items.
#include <vector>

#include "core/WardrobeItem.h"

namespace Vintrel {

struct WardrobeData {
    std::vector<WardrobeItem> items;

    /// The first item whose itemID is `itemID`; null when none has it.
    WardrobeItem* GetItem(int itemID);
    const WardrobeItem* GetItem(int itemID) const;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
