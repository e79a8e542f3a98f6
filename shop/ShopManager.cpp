/*
 * Runs the shop from the wardrobe table and the player's record: Init groups the items into
 * categories and makes enough tabs and tiles, and ChangeCategory refills the same tiles for the
 * chosen tab. A tap goes through OnItemSelected, which toggles an owned item, tries on a locked
 * one, or on a second tap hands over to AskToBuy, whose pop-up leads to PurchaseItem directly or
 * by way of an advert. The preview character and the record's equipped list are separate states: a
 * try-on changes the preview alone. Init must have run before the private helpers that read the
 * record are used. Pop-up and advert callbacks can arrive late, so they check that the shop still
 * exists.
 */
#include "shop/ShopManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "ads/AdsManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/PlayerData.h"
#include "core/StaticFunctions.h"
#include "core/WardrobeData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "shop/ShopItem.h"
#include "shop/WardrobeHandler.h"
#include "ui/PopUp.h"
#include "ui/ToggleButton.h"

namespace Vintrel {
namespace {
const Engine::Registrar<ShopManager> registrar("ShopManager");
constexpr const char* Sender = "ShopManager";

// The result is the key Init groups by. A value outside the named cases becomes its number as
// text, so such items still get a category of their own.
std::string CategoryName(WardrobeType type) {
    switch (type) {
        case WardrobeType::hat:
            return "hat";
        case WardrobeType::hair:
            return "hair";
        case WardrobeType::shirt:
            return "shirt";
        case WardrobeType::underwear:
            return "underwear";
        case WardrobeType::pants:
            return "pants";
        case WardrobeType::shoes:
            return "shoes";
    }
    return std::to_string(static_cast<int>(type));
}

std::string Capitalised(std::string name) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void PlayBuySound() {
    if (AudioManager::instance) AudioManager::instance->Play("buy", 1, false);
}

// Saves the GameManager's own data, so a change made through playerData is covered when Init was
// given that same record, as Start does.
void SavePlayer() {
    if (GameManager::i) GameManager::i->SaveData();
}

/// An earned reward whose shop has closed still goes to the player's record.
void CreditStarsToRecord(int stars) {
    if (!GameManager::i) return;
    PlayerData& data = GameManager::i->data;
    data.StarsEarned = PlayerData::AddStars(data.StarsEarned, stars);
    SavePlayer();
}

// Adds the item to the owned list without equipping it, unlike PurchaseItem. The search keeps an
// id that is already owned from being added twice.
void CreditItemToRecord(int itemID) {
    if (!GameManager::i) return;
    PlayerData& data = GameManager::i->data;
    auto& owned = *data.UnlockedWardrobeItems;
    if (std::find(owned.begin(), owned.end(), itemID) == owned.end()) owned.push_back(itemID);
    SavePlayer();
}

/// Asks the advert manager for a rewarded advert; `OnReward` runs only once it is earned.
void RequestRewardedAd(AdsManager::Action OnReward) {
    // Without a GameManager or an advert manager the request ends in NoRewardAvailable, and
    // OnReward is dropped without being run.
    AdsManager* ads = GameManager::i ? GameManager::i->ads.Get() : nullptr;
    if (ads)
        ads->LoadRewardedAd(std::move(OnReward), nullptr);
    else
        AdsManager::NoRewardAvailable(nullptr);
}
}  // namespace

void ShopManager::Fields(Engine::FieldVisitor& f) {
    f("moreCoinsBtn", moreCoinsBtn);
    f("categoryTogglePrefab", categoryTogglePrefab);
    f("categoryParent", categoryParent);
    f("itemParent", itemParent);
    f("shopItemPrefab", shopItemPrefab);
    f("wardrobeHandler", wardrobeHandler);
    f("starTxt", starTxt);
}

void ShopManager::Log(const LogData& logData) {
    if (Logger::Instance) Logger::Instance->Log(logData);
}

void ShopManager::Start() {
    StaticFunctions::CreateButton(
        moreCoinsBtn.Get(), [this] { OfferMoreStars(); }, true);
    GameManager* gm = GameManager::i;
    if (!gm) return;
    // The preview is dressed from the saved outfit before Init, whose call to ChangeCategory
    // leaves the preview alone as long as no item has been tried on.
    if (WardrobeHandler* handler = wardrobeHandler.Get()) handler->DressUp(gm->GetEquippedItems());
    Init(gm->data, *gm->wardrobeData);
}

// Keeps pointers to both arguments, so they have to outlive the shop's use of them; the items
// themselves are copied into categories. The order of steps matters: tiles and tabs are counted
// from the finished categories, and ChangeCategory fills them last.
void ShopManager::Init(PlayerData& player, const WardrobeData& table) {
    playerData = &player;
    wardrobeData = &table;
    UpdateStars();

    categories.clear();
    // Items of a type need not be adjacent in the table: hat, shirt, hat gives a "hat" category
    // with two items followed by "shirt" with one.
    for (const WardrobeItem& item : table.items) {
        std::string name = CategoryName(item.type);
        auto it =
            std::find_if(categories.begin(), categories.end(), [&](const Category& c) { return c.first == name; });
        if (it == categories.end()) {
            categories.emplace_back(name, std::vector<WardrobeItem>{});
            // emplace_back may reallocate the vector and invalidate the old iterator, so the new
            // last element is looked up again.
            it = std::prev(categories.end());
        }
        it->second.push_back(item);
    }

    // Tiles are shared by the categories, so the largest one sets their number: categories of 3, 7
    // and 5 items need 7 tiles, the scene's own and six copies.
    size_t largest = 0;
    for (const Category& c : categories) largest = std::max(largest, c.second.size());
    items.clear();
    if (ShopItem* first = shopItemPrefab.Get()) {
        Engine::Transform* parent = itemParent ? &itemParent->transform() : first->transform().parent();
        first->gameObject().name = "ShopItem0";
        items.emplace_back(first);
        for (size_t k = 1; k < largest; ++k) {
            Engine::GameObject* copy = Engine::Instantiate(&first->gameObject(), parent);
            ShopItem* tile = copy ? copy->GetComponent<ShopItem>() : nullptr;
            if (!tile) continue;
            copy->name = "ShopItem" + std::to_string(k);
            items.emplace_back(tile);
        }
    }

    categoriesBtns.clear();
    if (ToggleButton* firstTab = categoryTogglePrefab.Get()) {
        Engine::Transform* parent = categoryParent ? &categoryParent->transform() : firstTab->transform().parent();
        for (size_t k = 0; k < categories.size(); ++k) {
            ToggleButton* tab = firstTab;
            if (k > 0) {
                Engine::GameObject* copy = Engine::Instantiate(&firstTab->gameObject(), parent);
                tab = copy ? copy->GetComponent<ToggleButton>() : nullptr;
                if (!tab) continue;
            }
            tab->gameObject().name = Capitalised(categories[k].first) + "Tab";
            // The press handler captures this copy of the index, since the loop variable is gone
            // by the time a tab is pressed.
            int index = static_cast<int>(k);
            tab->Init(categories[k].first, k == 0, index, [this](int pressed) { ChangeCategory(pressed); });
            categoriesBtns.emplace_back(tab);
        }
    }

    ChangeCategory(0);
}

// The returned pointer looks into categories, so it is good only until Init rebuilds them. Before
// Init the list is empty and the result is null, which also stops OnItemSelected from reaching an
// unset playerData.
const std::vector<WardrobeItem>* ShopManager::CurrentItems() const {
    if (currentCategory < 0 || currentCategory >= static_cast<int>(categories.size())) return nullptr;
    return &categories[static_cast<size_t>(currentCategory)].second;
}

bool ShopManager::HasMoney(int price) const { return playerData && playerData->StarsEarned >= price; }

// Dereferences playerData unchecked, as Wears and the two helpers after it do, so callers must
// first know that Init has run.
bool ShopManager::Owns(int itemID) const {
    const auto& owned = *playerData->UnlockedWardrobeItems;
    return std::find(owned.begin(), owned.end(), itemID) != owned.end();
}

bool ShopManager::Wears(int itemID) const {
    const auto& worn = *playerData->EquippedWardrobeItems;
    return std::find(worn.begin(), worn.end(), itemID) != worn.end();
}

// Equipped ids for which the table returns no item are skipped, so an unknown id in the record
// does not end the search.
const WardrobeItem* ShopManager::EquippedOfType(WardrobeType type) const {
    for (int id : *playerData->EquippedWardrobeItems)
        if (const WardrobeItem* item = wardrobeData->GetItem(id); item && item->type == type) return item;
    return nullptr;
}

// Callers run this before they add an item of the same type, which keeps the list at one equipped
// item per type if it started that way.
void ShopManager::RemoveEquippedOfType(WardrobeType type) {
    auto& worn = *playerData->EquippedWardrobeItems;
    auto it = std::find_if(worn.begin(), worn.end(), [&](int id) {
        const WardrobeItem* item = wardrobeData->GetItem(id);
        return item && item->type == type;
    });
    if (it != worn.end()) worn.erase(it);
}

void ShopManager::UpdateStars() {
    if (starTxt && playerData) starTxt->text = std::to_string(playerData->StarsEarned);
}

void ShopManager::ChangeCategory(int categoryIndex) {
    if (!playerData || categoryIndex < 0 || categoryIndex >= static_cast<int>(categories.size())) return;
    WardrobeHandler* handler = wardrobeHandler.Get();

    // A try-on ends: the player's own item of that category goes back on.
    if (lastEquippedItem && !Wears(lastEquippedItem->itemID) && handler) {
        handler->Unequip(lastSelectedCategory);
        if (const WardrobeItem* own = EquippedOfType(lastSelectedCategory)) handler->EquipSingleItem(*own);
    }
    lastSelectedItemIndex = -1;
    currentCategory = categoryIndex;

    for (size_t k = 0; k < categoriesBtns.size(); ++k)
        if (ToggleButton* tab = categoriesBtns[k].Get()) tab->ChangeActiveState(static_cast<int>(k) == categoryIndex);
    // Hiding the tiles first takes care of the surplus: with 7 tiles and a category of 3 items,
    // tiles 0 to 2 come back and 3 to 6 stay hidden.
    for (auto& tile : items)
        if (tile) tile->gameObject().SetActive(false);

    const std::vector<WardrobeItem>& list = categories[static_cast<size_t>(categoryIndex)].second;
    // front() is valid because Init creates a category only together with its first item.
    lastSelectedCategory = list.front().type;

    int offerID = AdOffer(categoryIndex);

    for (size_t j = 0; j < list.size() && j < items.size(); ++j) {
        ShopItem* tile = items[j].Get();
        if (!tile) continue;
        const WardrobeItem& item = list[j];
        tile->Init(item, static_cast<int>(j), Owns(item.itemID), Wears(item.itemID),
                   [this](int index) { OnItemSelected(index); });
        // Compared by item id; when there is no offer the id is -1. The call follows tile->Init,
        // which would otherwise clear the offer again.
        if (item.itemID == offerID) tile->CanBeUnlockedWithAd();
        tile->gameObject().SetActive(true);
    }
}

int ShopManager::AdOffer(int categoryIndex) {
    const std::vector<WardrobeItem>& list = categories[static_cast<size_t>(categoryIndex)].second;
    // A stored offer is reused until its item is owned. With items 4, 9 and 12 locked and 9 drawn,
    // returning to the tab gives 9 again; once 9 is owned, the next visit draws from 4 and 12. A
    // stored -1 is not reused, but the new search gives -1 again while nothing is locked.
    if (auto it = adOffers.find(categoryIndex); it != adOffers.end() && it->second >= 0 && !Owns(it->second))
        return it->second;
    std::vector<int> locked;
    for (const WardrobeItem& item : list)
        if (!Owns(item.itemID)) locked.push_back(item.itemID);
    int offer = locked.empty() ? -1 : StaticFunctions::GetRandomElement(locked);
    adOffers[categoryIndex] = offer;
    return offer;
}

// Three outcomes: an owned item is put on or taken off, a locked one is tried on at the first tap,
// and a second tap on the same locked tile asks to buy. Tapping tile 2, then 5, then 5 again tries
// on both items and opens the pop-up for the second.
void ShopManager::OnItemSelected(int itemIndex) {
    const std::vector<WardrobeItem>* list = CurrentItems();
    if (!list || itemIndex < 0 || itemIndex >= static_cast<int>(list->size()) ||
        itemIndex >= static_cast<int>(items.size()))
        return;
    const WardrobeItem& item = (*list)[static_cast<size_t>(itemIndex)];
    ShopItem* tile = items[static_cast<size_t>(itemIndex)].Get();
    WardrobeHandler* handler = wardrobeHandler.Get();
    if (!tile) return;

    if (tile->isUnlocked) {
        // Using an owned item ends a try-on, so both marks are cleared; otherwise ChangeCategory
        // could undo an outfit the player has chosen, or the next tap on a locked tile could count
        // as a second one.
        lastEquippedItem.reset();
        lastSelectedItemIndex = -1;
        // The category is taken off the preview in either case; only the branch that equips puts
        // something back on.
        if (handler) handler->Unequip(lastSelectedCategory);
        for (auto& t : items)
            if (t) t->SelectedMode(false);
        auto& worn = *playerData->EquippedWardrobeItems;
        if (Wears(item.itemID)) {
            tile->UpdateEquippedState(false);
            // Wears has just found the id, so find cannot return end() here, which erase would not
            // accept.
            worn.erase(std::find(worn.begin(), worn.end(), item.itemID));
        } else {
            for (auto& t : items)
                if (t && t->isUnlocked) t->UpdateEquippedState(t.Get() == tile);
            if (handler) handler->EquipSingleItem(item);
            // The old item of this type leaves the list before the new id is added, so the two are
            // never listed together.
            RemoveEquippedOfType(item.type);
            worn.push_back(item.itemID);
        }
        return;
    }

    if (lastSelectedItemIndex != itemIndex) {
        // First tap: try it on, buy nothing.
        lastSelectedItemIndex = itemIndex;
        for (auto& t : items)
            if (t && !t->isUnlocked) t->SelectedMode(t.Get() == tile);
        if (handler) {
            handler->Unequip(lastSelectedCategory);
            handler->EquipSingleItem(item);
        }
        // The equipped list is left untouched, and that difference is how ChangeCategory
        // recognises a try-on that has to be undone.
        lastEquippedItem = item;
        return;
    }
    AskToBuy(item, itemIndex);
}

// The answer may come after this call has returned, so the callbacks copy the item instead of
// holding the reference into categories, and reach the shop through a Ref they test first.
void ShopManager::AskToBuy(const WardrobeItem& item, int tileIndex) {
    const std::string category = CategoryName(item.type);
    const std::string what = item.itemName + " " + category;
    Engine::Ref<ShopManager> self(this);
    ShopItem* tile = items[static_cast<size_t>(tileIndex)].Get();
    // The advert offer is checked before the stars, so an offered item is unlocked by advert even
    // if the player could afford it.
    if (tile->canUnlockedWithAd) {
        PopUp::ShowPopUp(
            "Watch a short ad to unlock " + what + "?", "",
            [self, item, tileIndex] {
                // The shop is tested again when the reward arrives, since it can close while the
                // advert runs. In that case the item is credited to the record as owned, but not
                // put on.
                RequestRewardedAd([self, item, tileIndex] {
                    if (self)
                        self->PurchaseItem(item, tileIndex, false);
                    else
                        CreditItemToRecord(item.itemID);
                });
            },
            std::string("Yes"), nullptr, std::string("No"), true, std::string("Confirmation"));
    } else if (!HasMoney(item.price)) {
        // With a price of 50 and 35 stars the text asks for 15 more. Accepting goes straight to
        // the advert, without the second question OfferMoreStars would ask.
        PopUp::ShowPopUp(
            "You need " + std::to_string(item.price - playerData->StarsEarned) + " more stars to buy " + what + ".", "",
            [self] {
                if (self) self->RequestMoreStars();
            },
            "+" + std::to_string(numberOfAdStars) + " (Watch Ad)", nullptr, std::string("Ok"), true,
            std::string("Not enough stars"));
    } else {
        // A free item ends up here too, since HasMoney(0) holds for any balance that is not
        // negative.
        PopUp::ShowPopUp(
            item.price > 0 ? "Buy " + what + " for " + std::to_string(item.price) + " stars?"
                           : "Take " + what + " for free?",
            "",
            [self, item, tileIndex] {
                if (self) self->PurchaseItem(item, tileIndex, true);
            },
            std::string("Yes"), nullptr, std::string("No"), true, std::string("Confirmation"));
    }
}

// Shared by purchases with stars and by advert rewards, which pass deductMoney as false and so
// skip both the balance check and the deduction. The conditions are checked again here because the
// record may have changed while the pop-up or the advert was open.
void ShopManager::PurchaseItem(const WardrobeItem& item, int tileIndex, bool deductMoney) {
    if (!playerData || tileIndex < 0 || tileIndex >= static_cast<int>(items.size())) return;
    // Stars never go below zero, and an item is owned once however often a reward arrives.
    if ((deductMoney && !HasMoney(item.price)) || Owns(item.itemID)) return;
    // A reward may arrive once another category is shown: the tile is then left alone.
    const std::vector<WardrobeItem>* list = CurrentItems();
    // The index alone is not enough, since tile 2 may show another category's item by now; the
    // item id at that index has to match as well.
    bool shown = list && tileIndex < static_cast<int>(list->size()) &&
                 (*list)[static_cast<size_t>(tileIndex)].itemID == item.itemID;
    ShopItem* tile = shown ? items[static_cast<size_t>(tileIndex)].Get() : nullptr;
    // Restores the name's height. canUnlockedWithAd stays set, which does no harm because an
    // unlocked tile never gets as far as AskToBuy.
    if (tile) tile->DisableAdBadge();
    if (deductMoney)
        playerData->StarsEarned = PlayerData::AddStars(playerData->StarsEarned, -static_cast<long long>(item.price));
    RemoveEquippedOfType(item.type);
    playerData->UnlockedWardrobeItems->push_back(item.itemID);
    playerData->EquippedWardrobeItems->push_back(item.itemID);
    PlayBuySound();
    UpdateStars();
    if (tile) {
        // Set before the loop below, because UpdateEquippedState ignores locked tiles and the new
        // one would miss its "Unequip" text.
        tile->isUnlocked = true;
        tile->isEquipped = true;
        tile->UnlockedMode();
        for (auto& t : items)
            if (t && t->isUnlocked) t->UpdateEquippedState(t.Get() == tile);
    }
    // The item is now in the equipped list, so ChangeCategory no longer takes it for a try-on and
    // leaves it on the preview.
    lastEquippedItem = item;
    SavePlayer();
}

void ShopManager::OfferMoreStars() {
    Engine::Ref<ShopManager> self(this);
    PopUp::ShowPopUp(
        "Watch a short ad for " + std::to_string(numberOfAdStars) + " stars?", "",
        [self] {
            if (self) self->RequestMoreStars();
        },
        std::string("Sure"), nullptr, std::string("No"), true, std::string("More stars"));
}

// The number of stars is captured by value because the shop, and its member with it, may be gone
// when the reward arrives; the amount then goes to the GameManager's record instead.
void ShopManager::RequestMoreStars() {
    Engine::Ref<ShopManager> self(this);
    RequestRewardedAd([self, stars = numberOfAdStars] {
        if (self)
            self->GiveMoreStars();
        else
            CreditStarsToRecord(stars);
    });
}

void ShopManager::GiveMoreStars() {
    LogData record;
    record.LogMessage = "reward_moreCoins";
    record.Level = LogLevel::Info;
    record.LogToServer = true;
    record.LogSender = Sender;
    Log(record);
    PopUp::ShowPopUp("You earned " + std::to_string(numberOfAdStars) + " stars.", "", nullptr, std::nullopt, nullptr,
                     std::nullopt, true, std::string("Thank you!"));
    if (!playerData) return;
    // The stars are added before the label is refreshed and the record saved, so both show the new
    // total. Tiles need no refresh, as HasMoney reads the balance at the time of a tap.
    playerData->StarsEarned = PlayerData::AddStars(playerData->StarsEarned, numberOfAdStars);
    PlayBuySound();
    UpdateStars();
    SavePlayer();
}

}  // namespace Vintrel
