/*
 * Ties each field of a shop item to its key in the data.
 */
#include "core/WardrobeItem.h"

namespace Vintrel {

void WardrobeItem::Fields(Engine::FieldVisitor& f) {
    f("itemName", itemName);
    f("itemID", itemID);
    f("price", price);
    f("type", type);
    f("color", color);
    f("itemData", itemData);
}

}  // namespace Vintrel
