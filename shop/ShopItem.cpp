/*
 * Switches one shop tile between its locked, previewed and owned looks by showing and hiding child
 * objects and changing its texts. Init has to come first, since it clears what an earlier item
 * left on the tile; CanBeUnlockedWithAd may follow to turn a locked tile into the advert offer.
 * From then on isUnlocked decides which calls count: SelectedMode acts on locked tiles,
 * UpdateEquippedState on unlocked ones.
 */
#include "shop/ShopItem.h"

#include <string>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {
namespace {
const Engine::Registrar<ShopItem> registrar("ShopItem");
// The name label is shorter while the advert badge sits under it.
constexpr float NameHeight = 185;
constexpr float NameHeightWithBadge = 130;
constexpr float PriceOffsetWithStar = 24;
constexpr float PriceWidthWithStar = 160;
constexpr float PriceWidth = 220;

void Show(const Engine::Ref<Engine::GameObject>& go, bool shown) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(shown);
}
}  // namespace

void ShopItem::Fields(Engine::FieldVisitor& f) {
    f("itemButton", itemButton);
    f("selectedObj", selectedObj);
    f("viewModeObj", viewModeObj);
    f("adBadge", adBadge);
    f("buyModeObj", buyModeObj);
    f("itemName", itemName);
    f("itemPrice", itemPrice);
    f("itemIndex", itemIndex);
    f("isUnlocked", isUnlocked);
    f("isEquipped", isEquipped);
    f("canUnlockedWithAd", canUnlockedWithAd);
    f("itemIcon", itemIcon);
    f("priceStar", priceStar);
}

// Axis 1 is the vertical one, so the label's width stays as it is; without a label or its
// RectTransform nothing happens.
void ShopItem::SetNameHeight(float height) {
    if (!itemName) return;
    if (auto* rt = itemName->gameObject().GetComponent<Engine::RectTransform>())
        rt->SetSizeWithCurrentAnchors(1, height);
}

void ShopItem::SetPriceText(const std::string& text, bool inStars) {
    Show(priceStar, inStars);
    if (!itemPrice) return;
    itemPrice->text = text;
    // A price leaves room for its star on the left; words sit in the middle of the plate.
    if (auto* rt = itemPrice->gameObject().GetComponent<Engine::RectTransform>()) {
        // Both values are set on each call, so a reused tile that goes from a price (offset 24,
        // width 160) to "Equip" returns to offset 0 and width 220.
        rt->anchoredPosition.x = inStars ? PriceOffsetWithStar : 0;
        rt->SetSizeWithCurrentAnchors(0, inStars ? PriceWidthWithStar : PriceWidth);
    }
}

void ShopItem::Init(const WardrobeItem& item, int index, bool unlocked, bool equipped,
                    std::function<void(int)> onSelected) {
    isUnlocked = unlocked;
    isEquipped = equipped;
    itemIndex = index;
    if (itemName) itemName->text = item.itemName;
    SetNameHeight(NameHeight);
    Show(adBadge, false);
    Show(selectedObj, false);
    Show(viewModeObj, true);
    Show(buyModeObj, false);
    // Reset here for the reused tile, which is why CanBeUnlockedWithAd has to be called after Init
    // and not before.
    canUnlockedWithAd = false;
    if (Engine::Image* icon = itemIcon.Get()) {
        // The first piece with a picture stands for the item.
        icon->sprite.clear();
        for (const WardrobeItemData& entry : item.itemData)
            if (!entry.sprite.empty()) {
                icon->sprite = entry.sprite;
                icon->color = entry.useParentColor ? item.color : entry.color;
                break;
            }
        // An item without any pictured piece hides the icon object; the next item that has a
        // picture shows it again.
        icon->gameObject().SetActive(!icon->sprite.empty());
    }
    if (isUnlocked) {
        UnlockedMode();
        UpdateEquippedState(isEquipped);
    } else {
        if (item.price > 0)
            SetPriceText(std::to_string(item.price), true);
        else
            SetPriceText("Free");
    }
    StaticFunctions::CreateButton(
        itemButton.Get(),
        [this, onSelected = std::move(onSelected)] {
            // itemIndex is read at the moment of the press, and an empty callback is allowed.
            if (onSelected) onSelected(itemIndex);
        },
        true);
}

void ShopItem::CanBeUnlockedWithAd() {
    SetNameHeight(NameHeightWithBadge);
    canUnlockedWithAd = true;
    Show(adBadge, true);
    SetPriceText("Watch Ad");
}

// Also gives the name its full height back, which UnlockedMode does not do although it hides the
// badge too.
void ShopItem::DisableAdBadge() {
    SetNameHeight(NameHeight);
    Show(adBadge, false);
}

void ShopItem::UnlockedMode() {
    Show(adBadge, false);
    Show(viewModeObj, false);
    Show(buyModeObj, true);
}

// isUnlocked has to be true before this call, or the text stays unchanged; Init and
// ShopManager::PurchaseItem both keep that order.
void ShopItem::UpdateEquippedState(bool equipped) {
    if (!isUnlocked) return;
    isEquipped = equipped;
    SetPriceText(equipped ? "Unequip" : "Equip");
}

void ShopItem::SelectedMode(bool isSelected) {
    // buyModeObj is shared with the owned look, so without this return SelectedMode(false) would
    // hide it on an owned tile.
    if (isUnlocked) return;
    Show(selectedObj, isSelected);
    Show(buyModeObj, isSelected);
    Show(viewModeObj, !isSelected);
}

}  // namespace Vintrel
