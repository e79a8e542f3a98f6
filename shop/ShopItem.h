#pragma once
/// One item tile of the shop: the item's name, picture and price, and its looks (locked,
/// previewed, owned, the advert-unlock badge). Tiles are reused by every category.
#include <functional>

#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class ShopItem : public Engine::Component {
public:
    Engine::Ref<Engine::Button> itemButton;
    /// Highlight of a previewed locked item.
    Engine::Ref<Engine::GameObject> selectedObj;
    /// Look of a locked item that is not previewed.
    Engine::Ref<Engine::GameObject> viewModeObj;
    /// Marks the category's advert-unlock offer.
    Engine::Ref<Engine::GameObject> adBadge;
    /// Look of an owned item, and of a previewed locked one.
    Engine::Ref<Engine::GameObject> buyModeObj;
    Engine::Ref<Engine::Text> itemName;
    /// The price, "Watch Ad", "Equip" or "Unequip".
    Engine::Ref<Engine::Text> itemPrice;
    /// The star beside a price; hidden for "Watch Ad", "Equip" and "Unequip", which sit centred.
    Engine::Ref<Engine::GameObject> priceStar;
    int itemIndex = 0;
    bool isUnlocked = false;
    bool isEquipped = false;
    bool canUnlockedWithAd = false;
    /// The item's picture (its first piece, in the piece's colour); optional.
    Engine::Ref<Engine::Image> itemIcon;

    /// Shows `item` as tile `index`; a press calls `onSelected(index)` (with press feedback).
    void Init(const WardrobeItem& item, int index, bool isUnlocked, bool isEquipped,
              std::function<void(int)> onSelected);
    void CanBeUnlockedWithAd();
    /// Hides the badge; the tile stays the category's offer.
    void DisableAdBadge();
    void UnlockedMode();
    /// Owned tiles only: "Unequip" while worn, "Equip" otherwise.
    void UpdateEquippedState(bool isEquipped);
    /// Locked tiles only: the previewed look on or off.
    void SelectedMode(bool isSelected);

    void Fields(Engine::FieldVisitor& f) override;

private:
    void SetNameHeight(float height);
    void SetPriceText(const std::string& text, bool inStars = false);
};

}  // namespace Vintrel
