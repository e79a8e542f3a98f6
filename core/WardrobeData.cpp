/*
 * Finds cosmetic items by walking the table from the front.
 */
#include "core/WardrobeData.h"

namespace Vintrel {

WardrobeItem* WardrobeData::GetItem(int itemID) {
    for (WardrobeItem& item : items)
        if (item.itemID == itemID) return &item;
    return nullptr;
}

// Borrows the other overload's search, so that one must never modify the table.
const WardrobeItem* WardrobeData::GetItem(int itemID) const { return const_cast<WardrobeData*>(this)->GetItem(itemID); }

void WardrobeData::Fields(Engine::FieldVisitor& f) { f("items", items); }

}  // namespace Vintrel
