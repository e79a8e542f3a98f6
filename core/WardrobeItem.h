#pragma once
/// One shop item.
#include <string>
#include <vector>

#include "core/WardrobeItemData.h"

namespace Vintrel {

struct WardrobeItem {
    std::string itemName;
    int itemID = 0;  // unique; the number kept in the save file
    int price = 0;   // in stars
    WardrobeType type = WardrobeType::hat;
    Engine::Color color;
    std::vector<WardrobeItemData> itemData;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
