#pragma once
/// The cosmetics shop of the title scene: one tab per wardrobe category, one tile per item, a
/// preview character to try items on, buying with stars after a confirmation, one advert-unlock
/// offer per category visit, equipping and unequipping owned items, and extra stars for an
/// advert. Purchases and advert stars are saved at once; equip changes when the player goes
/// back to the main menu.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ILogger.h"
#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class PlayerData;
class ShopItem;
class ToggleButton;
class WardrobeHandler;
struct WardrobeData;

class ShopManager : public Engine::Component, public ILogger {
public:
    /// One category: its name ("hat", "hair", ...) and its items in table order.
    using Category = std::pair<std::string, std::vector<WardrobeItem>>;

    Engine::Ref<Engine::Button> moreCoinsBtn;
    /// The first tab, placed in the scene; the others are copies of it.
    Engine::Ref<ToggleButton> categoryTogglePrefab;
    Engine::Ref<Engine::RectTransform> categoryParent;
    Engine::Ref<Engine::RectTransform> itemParent;
    /// The first tile, placed in the scene; the others are copies of it.
    Engine::Ref<ShopItem> shopItemPrefab;
    /// Dresses the preview character.
    Engine::Ref<WardrobeHandler> wardrobeHandler;
    Engine::Ref<Engine::Text> starTxt;
    /// In the order each category first appears in the wardrobe table.
    std::vector<Category> categories;
    std::vector<Engine::Ref<ToggleButton>> categoriesBtns;
    std::vector<Engine::Ref<ShopItem>> items;
    WardrobeType lastSelectedCategory = WardrobeType::hat;
    /// Tile of the locked item tapped once (being tried on), or -1.
    int lastSelectedItemIndex = -1;
    PlayerData* playerData = nullptr;
    const WardrobeData* wardrobeData = nullptr;
    /// The item last put on the preview by a try-on or a purchase.
    std::optional<WardrobeItem> lastEquippedItem;
    int numberOfAdStars = 15;

    /// Builds the tabs and tiles and shows the first category.
    void Init(PlayerData& playerData, const WardrobeData& wardrobeData);
    /// Shows category `categoryIndex`, putting the player's own item back after a try-on.
    void ChangeCategory(int categoryIndex);
    bool HasMoney(int price) const;
    void Log(const LogData& logData) override;

    /// A tap on tile `itemIndex` of the current category.
    void OnItemSelected(int itemIndex);
    void PurchaseItem(const WardrobeItem& item, int tileIndex, bool deductMoney);
    /// The confirmation of the extra-stars offer.
    void OfferMoreStars();
    /// Asks for a rewarded advert whose reward is GiveMoreStars.
    void RequestMoreStars();
    /// The extra-stars reward: reported, told, added and saved.
    void GiveMoreStars();
    /// The index of the category now shown.
    int CurrentCategory() const { return currentCategory; }

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    const std::vector<WardrobeItem>* CurrentItems() const;
    /// The category's advert offer (an item id, -1 for none): drawn once per visit of the shop
    /// and kept while the item stays locked, so a tile does not change its price between tabs.
    int AdOffer(int categoryIndex);
    std::map<int, int> adOffers;
    bool Owns(int itemID) const;
    bool Wears(int itemID) const;
    /// The first equipped item of `type`, if any.
    const WardrobeItem* EquippedOfType(WardrobeType type) const;
    /// Takes the first equipped item of `type` off the player's list.
    void RemoveEquippedOfType(WardrobeType type);
    void UpdateStars();
    void AskToBuy(const WardrobeItem& item, int tileIndex);
    int currentCategory = 0;
};

}  // namespace Vintrel
