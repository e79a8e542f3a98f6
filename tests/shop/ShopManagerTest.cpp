// The shop of the title scene end to end: the whole game headless, a saved player, the shop
// opened from the main menu and used through real pointer input (tabs, tiles, the pop-up's
// answers). Adverts come from the game's local house network: watched to the end and closed
// by its button, as the player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/SaveSystem.h"
#include "core/WardrobeData.h"
#include "engine/assets/Assets.h"
#include "engine/ui/ScrollRect.h"
#include "shop/ShopItem.h"
#include "shop/ShopManager.h"
#include "shop/WardrobeHandler.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/PopUp.h"
#include "ui/ToggleButton.h"

using namespace Vintrel;

namespace {

using Ids = std::vector<int>;

// Fixture for tests that drive the shop by clicks and read its state directly. OpenShop writes a
// save, boots the title from it and fills the two pointers below, so it comes before any other
// helper that touches the shop. Player() is the live record in memory and SavedPlayer() is what
// has reached the save; comparing the two shows when the shop saves. A locked item takes two taps:
// the first tries it on, the second brings up the pop-up.
class ShopTest : public TestSupport::TitleGame {
protected:
    // Returns void because gtest's ASSERT macros compile only in void functions. A failed ASSERT
    // leaves just this helper, and the calling test goes on with the failure recorded.
    void WritePlayer(int stars, const Ids& owned, const Ids& worn, int unlockedLevels = 0) {
        PlayerData player;
        // Copied at this moment, so a test that wants adverts off has to change the member before
        // it calls OpenShop.
        player.AdsEnabled = adsEnabled;
        player.Tutorial = false;
        player.UnlockedLevels = unlockedLevels;
        player.StarsEarned = stars;
        *player.UnlockedWardrobeItems = owned;
        *player.EquippedWardrobeItems = worn;
        ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", player));
    }
    /// Boots into the title with that player and opens the shop from the main menu.
    void OpenShop(int stars, const Ids& owned, const Ids& worn, int unlockedLevels = 0) {
        // The save has to exist before the boot, because the game takes its player from it.
        WritePlayer(stars, owned, worn, unlockedLevels);
        ASSERT_TRUE(BootInto("Title"));
        ASSERT_TRUE(Click("ShopBtn"));
        // Time for the shop to open before its components are looked up by object name.
        StepSeconds(0.4);
        shop = FindComponent<ShopManager>("Shop");
        preview = FindComponent<WardrobeHandler>("ShopPreview");
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(preview, nullptr);
        // The shop builds its tiles at run time; an empty list here would make the Tile calls that
        // follow throw from at().
        ASSERT_FALSE(shop->items.empty());
    }

    /// Waits for the rewarded advert to load and play to its reward, then closes it.
    void WatchAdvert() {
        // Read from the running game after boot, since the network's own timings decide how long
        // the wait below is.
        HouseAdNetwork* house = GameManager::i->ads->houseNetwork.Get();
        ASSERT_NE(house, nullptr);
        // Loading and the time to the reward are added up, with 0.2 s to spare. The advert is
        // still on screen afterwards, because it stays until its close button is pressed.
        StepSeconds(house->loadSeconds + house->rewardAfterSeconds + 0.2);
        ASSERT_TRUE(house->Presenting());
        ASSERT_TRUE(Click("AdCloseBtn"));
        StepSeconds(0.6);
        EXPECT_FALSE(house->Presenting());
    }
    // Starting value for the saved player's advert setting; WritePlayer reads it.
    bool adsEnabled = true;

    // The at() call throws on an index outside the row instead of reading past the end.
    ShopItem* Tile(int i) const { return shop->items.at(static_cast<size_t>(i)).Get(); }
    /// Taps tile `i`, scrolling the row first so that it is in view, and lets dressing finish.
    void TapTile(int i) {
        auto* row = FindComponent<Engine::ScrollRect>("Items");
        ASSERT_NE(row, nullptr);
        // Tiles 0 to 2 are reached with the row at its left end, tiles from 3 on with it at its
        // right end.
        row->SetHorizontalNormalizedPosition(i < 3 ? 0.0f : 1.0f);
        // The scrolled row needs a frame to take its new position; the click goes to where the
        // tile is then.
        StepFrames(1);
        ASSERT_TRUE(Click("ShopItem" + std::to_string(i)));
        // Dressing adds one piece a frame and registers the item a frame after the last one, so an
        // item of three pieces is registered after 3 frames and Worn() can see it after these 4.
        StepFrames(4);
    }
    // Takes the caption, not the index: "Hair" presses the object "HairTab". The extra frames let
    // a try-on that the switch undoes be replaced by the player's own item.
    void TapTab(const std::string& caption) {
        ASSERT_TRUE(Click(caption + "Tab"));
        StepFrames(4);
    }
    /// Lets the pop-up finish appearing, then presses one of its buttons.
    void Answer(const std::string& button) {
        // A click while the box is still appearing would not count as the player's answer, hence
        // the wait first.
        StepSeconds(0.6);
        ASSERT_TRUE(Click(button));
        StepFrames(2);
    }
    /// The first locked tile of the category shown that is (or is not) the advert offer.
    int LockedTile(bool offer, int minPrice = 0) const {
        const auto& list = shop->categories.at(static_cast<size_t>(shop->CurrentCategory())).second;
        for (size_t j = 0; j < list.size(); ++j)
            if (!Tile(int(j))->isUnlocked && Tile(int(j))->canUnlockedWithAd == offer && list[j].price >= minPrice)
                return static_cast<int>(j);
        // ASSERT cannot be used in a function that returns a value. The failure is recorded and 0
        // returned, so the caller carries on with a valid index while the test still counts as
        // failed.
        ADD_FAILURE() << "no such tile";
        return 0;
    }
    // The reference points into the shop's own list for the category shown now. Tests that switch
    // tabs or buy keep a copy, since the same tile number then means another item.
    const WardrobeItem& ItemAt(int tile) const {
        return shop->categories.at(static_cast<size_t>(shop->CurrentCategory())).second.at(static_cast<size_t>(tile));
    }
    /// The item the preview character wears in a category, or -1.
    int Worn(WardrobeType type) const {
        auto it = preview->wardrobeCollection.find(type);
        return it == preview->wardrobeCollection.end() ? -1 : it->second.wardrobeItem.itemID;
    }
    // A badge counts only when its tile is active too: activeSelf of the badge alone says nothing
    // about a hidden parent.
    int Badges() const {
        int n = 0;
        for (auto& t : shop->items)
            if (t->gameObject().activeSelf() && t->adBadge->activeSelf()) ++n;
        return n;
    }
    // A reference to the live record, so a test can also write to it, for instance to set the
    // stars once a price is known.
    PlayerData& Player() const { return GameManager::i->data; }
    // Returns a copy, in stored order. The comparisons therefore check order as well: a new id is
    // expected at the end of the list.
    Ids Owned() const { return *Player().UnlockedWardrobeItems; }
    Ids Equipped() const { return *Player().EquippedWardrobeItems; }

    // Snapshot of the pop-up's texts and of which buttons are active, copied so that it stays the
    // same when the box is reused for its next message.
    struct Box {
        std::string heading, message, yes, no;
        bool yesShown, noShown;
    };
    // Follows PopUp::i without a null check, so it may be called only once the title with its
    // pop-up is loaded.
    Box PopUpBox() const {
        PopUp* p = PopUp::i;
        return {p->HeadingText->text,
                p->InfoTxt->text,
                p->YesTxt->text,
                p->NoTxt->text,
                p->YesBtn->gameObject().activeSelf(),
                p->NoBtn->gameObject().activeSelf()};
    }
    // The null check comes first, so this can be asked even where no pop-up exists.
    bool PopUpShown() const { return PopUp::i && PopUp::i->IsShown(); }

    // Not owned; the scene owns both. A test that destroys the shop has to clear this pointer
    // itself.
    ShopManager* shop = nullptr;
    WardrobeHandler* preview = nullptr;
};

TEST_F(ShopTest, OneTabPerCategoryInTableOrderEachShowingItsItemsInTableOrder) {
    OpenShop(0, {}, {});
    const std::vector<std::string> captions = {"Hat", "Hair", "Shirt", "Underwear", "Pants", "Shoes"};
    ASSERT_EQ(shop->categoriesBtns.size(), captions.size());
    EXPECT_EQ(shop->items.size(), 5u) << "five items in the largest category";
    const WardrobeData& table = *GameManager::i->wardrobeData;
    // The index k does double duty: it is the tab's position and the numeric value of the
    // WardrobeType, which is what the filter on item.type below relies on.
    for (size_t k = 0; k < captions.size(); ++k) {
        SCOPED_TRACE(captions[k]);
        EXPECT_EQ(shop->categoriesBtns[k]->categoryTxt->text, captions[k]);
        TapTab(captions[k]);
        EXPECT_EQ(shop->CurrentCategory(), static_cast<int>(k));
        for (size_t j = 0; j < shop->categoriesBtns.size(); ++j)
            EXPECT_EQ(shop->categoriesBtns[j]->IsShownActive(), j == k);
        // Two lists of names in order: the one from the table, the other from the active tiles.
        // Comparing them whole catches a missing, extra or misplaced tile.
        std::vector<std::string> expected, shown;
        for (const WardrobeItem& item : table.items)
            if (static_cast<size_t>(item.type) == k) expected.push_back(item.itemName);
        for (auto& t : shop->items)
            if (t->gameObject().activeSelf()) shown.push_back(t->itemName->text);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Badges(), 1) << "one locked item per visit carries the advert badge";
    }
    EXPECT_EQ(FindComponent<Engine::Text>("StarTxt")->text, "0");
}

TEST_F(ShopTest, ACategoryWhoseItemsAreAllOwnedHasNoAdvertOffer) {
    // Ids 0 to 4 are the five hats, so nothing in the first category is left to offer. Hair is
    // still locked and gets its own offer.
    OpenShop(0, {0, 1, 2, 3, 4}, {0});
    EXPECT_EQ(Badges(), 0);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(Tile(j)->itemPrice->text, j == 0 ? "Unequip" : "Equip");
    TapTab("Hair");
    EXPECT_EQ(Badges(), 1);
}

TEST_F(ShopTest, ATapTriesALockedItemOnWithoutBuyingAndAnotherCategoryPutsTheOwnItemBack) {
    // With 500 stars a purchase would be possible, so unchanged stars and lists show that the
    // first tap really is just a try-on.
    OpenShop(500, {0}, {0});
    StepFrames(3);
    EXPECT_EQ(Worn(WardrobeType::hat), 0) << "the preview starts in the player's items";
    TapTile(1);
    EXPECT_EQ(Worn(WardrobeType::hat), 1);
    EXPECT_TRUE(Tile(1)->selectedObj->activeSelf());
    EXPECT_FALSE(PopUpShown()) << "one tap buys nothing";
    EXPECT_EQ(Player().StarsEarned, 500);
    EXPECT_EQ(Owned(), Ids{0});
    EXPECT_EQ(Equipped(), Ids{0});
    TapTile(3);
    EXPECT_EQ(Worn(WardrobeType::hat), 3);
    EXPECT_FALSE(Tile(1)->selectedObj->activeSelf()) << "only the tile tried on is highlighted";
    // Leaving the category is what ends the try-on: hat 3 comes off and hat 0, still in the
    // equipped list, goes back on.
    TapTab("Hair");
    EXPECT_EQ(Worn(WardrobeType::hat), 0);
}

TEST_F(ShopTest, ATryOnFollowedByAnOwnedItemWearsItAndKeepsOneItemOfTheCategory) {
    // Hat 1 is locked and hat 2 is owned, so the first tap is a try-on and the second a real
    // change of clothes. The try-on must leave no trace in the equipped list.
    OpenShop(0, {0, 2}, {0});
    TapTile(1);
    TapTile(2);
    EXPECT_EQ(Equipped(), Ids{2});
    EXPECT_EQ(Worn(WardrobeType::hat), 2);
    EXPECT_EQ(Tile(2)->itemPrice->text, "Unequip");
    EXPECT_EQ(Tile(0)->itemPrice->text, "Equip");
    TapTab("Hair");
    EXPECT_EQ(Worn(WardrobeType::hat), 2) << "no try-on left to undo";
}

TEST_F(ShopTest, TappingOwnedItemsEquipsAndUnequipsThemInMemoryUntilTheShopCloses) {
    // The shoes stand first in the worn list on purpose. Taking hat 0 out of {25, 0} and adding
    // hat 2 at the end gives {25, 2}, which shows that the shoes are untouched.
    OpenShop(0, {0, 2, 3, 25}, {25, 0});
    TapTile(2);
    EXPECT_EQ(Equipped(), (Ids{25, 2})) << "the hat worn before is replaced";
    EXPECT_EQ(Worn(WardrobeType::hat), 2);
    EXPECT_EQ(Tile(2)->itemPrice->text, "Unequip");
    EXPECT_EQ(Tile(3)->itemPrice->text, "Equip");
    TapTile(2);
    EXPECT_EQ(Equipped(), Ids{25}) << "tapping the worn item takes it off";
    EXPECT_EQ(Worn(WardrobeType::hat), -1);
    EXPECT_EQ(Tile(2)->itemPrice->text, "Equip");
    // After this tap memory holds {25, 3} while the save still has {25, 0}; closing the shop is
    // the step that writes it.
    TapTile(3);
    EXPECT_EQ(*SavedPlayer().EquippedWardrobeItems, (Ids{25, 0})) << "not saved yet";
    ASSERT_TRUE(Click("ShopCloseBtn"));
    EXPECT_EQ(*SavedPlayer().EquippedWardrobeItems, (Ids{25, 3}));
}

TEST_F(ShopTest, TheCloseButtonEndsATryOnAndResetsTheShopToItsFirstCategory) {
    OpenShop(0, {0}, {0});
    TapTab("Shoes");
    TapTile(0);
    // The first shoe tile is item 25, which this player does not own, so it is merely tried on.
    EXPECT_EQ(Worn(WardrobeType::shoes), 25);
    ASSERT_TRUE(Click("ShopCloseBtn"));
    // Enough frames for the preview to return to the player's own items, yet before the closing
    // has run its course, which the longer wait below covers.
    StepFrames(4);
    EXPECT_EQ(shop->CurrentCategory(), 0);
    EXPECT_TRUE(shop->categoriesBtns[0]->IsShownActive());
    EXPECT_EQ(Worn(WardrobeType::shoes), -1) << "the player owns no shoes";
    EXPECT_EQ(Worn(WardrobeType::hat), 0);
    StepSeconds(0.4);
    EXPECT_TRUE(ActiveInHierarchy("MainMenu"));
    EXPECT_FALSE(ActiveInHierarchy("Shop"));
}

TEST_F(ShopTest, BuyingWithExactlyEnoughStarsLeavesZeroWearsTheItemAndSaves) {
    // Opened with no stars because the price is known only after the shop has picked its advert
    // offer and a priced tile has been found among the others.
    OpenShop(0, {0}, {0});
    int t = LockedTile(false, 1);
    WardrobeItem item = ItemAt(t);
    // Exactly the price, the smallest sum that may buy: a check for more than the price would
    // refuse here.
    Player().StarsEarned = item.price;
    TapTile(t);
    TapTile(t);
    ASSERT_TRUE(PopUpShown());
    Box box = PopUpBox();
    EXPECT_EQ(box.heading, "Confirmation");
    EXPECT_EQ(box.message, "Buy " + item.itemName + " hat for " + std::to_string(item.price) + " stars?");
    EXPECT_EQ(box.yes, "Yes");
    EXPECT_EQ(box.no, "No");
    Answer("YesBtn");
    EXPECT_EQ(Player().StarsEarned, 0);
    // The new id joins the owned list after hat 0 but takes hat 0's place in the equipped list, as
    // one item per category is worn.
    EXPECT_EQ(Owned(), (Ids{0, item.itemID}));
    EXPECT_EQ(Equipped(), Ids{item.itemID});
    EXPECT_EQ(Tile(t)->itemPrice->text, "Unequip");
    EXPECT_EQ(Tile(0)->itemPrice->text, "Equip");
    EXPECT_TRUE(Tile(t)->buyModeObj->activeSelf());
    EXPECT_EQ(FindComponent<Engine::Text>("StarTxt")->text, "0");
    EXPECT_EQ(Worn(WardrobeType::hat), item.itemID);
    PlayerData saved = SavedPlayer();
    EXPECT_EQ(saved.StarsEarned, 0);
    EXPECT_EQ(*saved.UnlockedWardrobeItems, (Ids{0, item.itemID}));
    EXPECT_EQ(*saved.EquippedWardrobeItems, Ids{item.itemID});
    TapTab("Hair");
    EXPECT_EQ(Worn(WardrobeType::hat), item.itemID) << "a bought item stays on";
}

TEST_F(ShopTest, AnsweringNoBuysNothing) {
    // Plenty of stars, so the answer alone decides that nothing is bought.
    OpenShop(1000, {0}, {0});
    int t = LockedTile(false, 1);
    TapTile(t);
    TapTile(t);
    Answer("NoBtn");
    EXPECT_EQ(Player().StarsEarned, 1000);
    EXPECT_EQ(Owned(), Ids{0});
    EXPECT_EQ(SavedPlayer().StarsEarned, 1000);
}

TEST_F(ShopTest, WithoutEnoughStarsTheShopRefusesAndOffersStarsForAnAdvert) {
    OpenShop(3, {0}, {0});
    // A price of at least 10 keeps the item out of reach with 3 stars. At a price of 10 the
    // message would read "You need 7 more stars".
    int t = LockedTile(false, 10);
    WardrobeItem item = ItemAt(t);
    TapTile(t);
    TapTile(t);
    ASSERT_TRUE(PopUpShown());
    Box box = PopUpBox();
    EXPECT_EQ(box.heading, "Not enough stars");
    EXPECT_EQ(box.message,
              "You need " + std::to_string(item.price - 3) + " more stars to buy " + item.itemName + " hat.");
    EXPECT_EQ(box.yes, "+15 (Watch Ad)");
    EXPECT_EQ(box.no, "Ok");
    Answer("NoBtn");
    EXPECT_EQ(Owned(), Ids{0});
    StepSeconds(0.6);  // the box closes

    TapTile(t);  // still the item tried on: the same question again
    Answer("YesBtn");
    EXPECT_EQ(Player().StarsEarned, 3) << "nothing before the advert has played";
    WatchAdvert();
    // 3 + 15 = 18. That could pay for a cheap item, yet the reward must not lead to a purchase by
    // itself.
    EXPECT_EQ(Player().StarsEarned, 18);
    EXPECT_EQ(Owned(), Ids{0}) << "the stars are given, the item is not bought";
    EXPECT_EQ(SavedPlayer().StarsEarned, 18);
}

TEST_F(ShopTest, TheAdvertOfferAsksFirstAndAWatchedAdvertUnlocksItForNoStars) {
    // The stars are there on purpose: the offer has to ask for an advert all the same, and the
    // 1000 must be untouched at the end.
    OpenShop(1000, {0}, {0});
    int t = LockedTile(true);
    WardrobeItem item = ItemAt(t);
    EXPECT_EQ(Tile(t)->itemPrice->text, "Watch Ad");
    TapTile(t);
    TapTile(t);
    Box box = PopUpBox();
    EXPECT_EQ(box.heading, "Confirmation");
    EXPECT_EQ(box.message, "Watch a short ad to unlock " + item.itemName + " hat?")
        << "the offer asks for an advert even when the stars would do";
    EXPECT_EQ(box.yes, "Yes");
    EXPECT_EQ(box.no, "No");
    Answer("YesBtn");
    EXPECT_FALSE(Tile(t)->isUnlocked) << "nothing before the advert has played";
    WatchAdvert();
    EXPECT_EQ(Player().StarsEarned, 1000);
    EXPECT_EQ(Owned(), (Ids{0, item.itemID}));
    EXPECT_TRUE(Tile(t)->isUnlocked);
    EXPECT_FALSE(Tile(t)->adBadge->activeSelf());
    EXPECT_EQ(*SavedPlayer().UnlockedWardrobeItems, (Ids{0, item.itemID}));
}

TEST_F(ShopTest, WithAdvertsSwitchedOffTheAdvertOfferGrantsNothingAndSaysSo) {
    // Has to come before OpenShop, which writes the flag into the save the game boots from.
    adsEnabled = false;
    OpenShop(1000, {0}, {0});
    int t = LockedTile(true);
    TapTile(t);
    TapTile(t);
    Answer("YesBtn");
    // The question has been answered by now, so the same box is read again with its new message.
    Box box = PopUpBox();
    EXPECT_EQ(box.message, "No reward available right now");
    EXPECT_EQ(box.heading, "Oh oh!");
    EXPECT_EQ(Player().StarsEarned, 1000);
    EXPECT_EQ(Owned(), Ids{0});
    EXPECT_FALSE(Tile(t)->isUnlocked);
    EXPECT_TRUE(Tile(t)->adBadge->activeSelf());
}

TEST_F(ShopTest, AnAdvertRewardUnlocksTheOfferWithoutChargeAndRemovesTheBadge) {
    OpenShop(5, {0}, {0});
    int t = LockedTile(true);
    WardrobeItem item = ItemAt(t);
    TapTile(t);
    // The last argument, false, means that no stars are taken: the 5 stars stay 5.
    shop->PurchaseItem(item, t, false);  // what the reward of the advert runs
    StepFrames(2);
    EXPECT_EQ(Player().StarsEarned, 5);
    EXPECT_EQ(Owned(), (Ids{0, item.itemID}));
    EXPECT_EQ(Equipped(), Ids{item.itemID});
    EXPECT_FALSE(Tile(t)->adBadge->activeSelf());
    EXPECT_EQ(Tile(t)->itemPrice->text, "Unequip");
    EXPECT_EQ(Worn(WardrobeType::hat), item.itemID);
    EXPECT_EQ(*SavedPlayer().UnlockedWardrobeItems, (Ids{0, item.itemID}));
    // The same reward once more; the id must not appear twice in the owned list.
    shop->PurchaseItem(item, t, false);
    EXPECT_EQ(Owned(), (Ids{0, item.itemID})) << "a second reward does not own it twice";
}

TEST_F(ShopTest, ARewardArrivingInAnotherCategoryGrantsTheItemAndLeavesThatCategorysTilesAlone) {
    OpenShop(0, {0}, {0});
    // The number t belongs to the hat row. After the switch to Hair the same number points at a
    // hair tile, which is locked too, so a wrong update of that tile would show.
    int t = LockedTile(true);
    WardrobeItem hat = ItemAt(t);
    TapTab("Hair");
    std::string shownName = Tile(t)->itemName->text;
    shop->PurchaseItem(hat, t, false);
    EXPECT_EQ(Owned(), (Ids{0, hat.itemID}));
    EXPECT_EQ(Equipped(), Ids{hat.itemID});
    EXPECT_FALSE(Tile(t)->isUnlocked) << "the hair tile in that place is not marked owned";
    EXPECT_EQ(Tile(t)->itemName->text, shownName);
}

TEST_F(ShopTest, TheExtraStarsOfferAsksAndAWatchedAdvertGivesFifteen) {
    OpenShop(3, {}, {});
    ASSERT_TRUE(Click("MoreStarsBtn"));
    StepFrames(2);
    Box box = PopUpBox();
    EXPECT_EQ(box.heading, "More stars");
    EXPECT_EQ(box.message, "Watch a short ad for 15 stars?");
    EXPECT_EQ(box.yes, "Sure");
    EXPECT_EQ(box.no, "No");
    Answer("YesBtn");
    WatchAdvert();
    EXPECT_EQ(Player().StarsEarned, 18);
    EXPECT_EQ(SavedPlayer().StarsEarned, 18);
}

TEST_F(ShopTest, TheExtraStarsRewardAddsFifteenReportsItTellsThePlayerAndSaves) {
    OpenShop(3, {}, {});
    // Called directly, without pop-up or advert, so the box read below is the thank-you message
    // and not the question.
    shop->GiveMoreStars();  // what the reward of the advert runs
    StepFrames(2);
    EXPECT_EQ(Player().StarsEarned, 18);
    EXPECT_EQ(FindComponent<Engine::Text>("StarTxt")->text, "18");
    EXPECT_EQ(SavedPlayer().StarsEarned, 18);
    Box box = PopUpBox();
    EXPECT_EQ(box.heading, "Thank you!");
    EXPECT_EQ(box.message, "You earned 15 stars.");
    EXPECT_FALSE(box.yesShown);
    EXPECT_FALSE(box.noShown);
    // Searches all the log records for one that matches, as other events may have been logged
    // during the boot.
    auto logs = TraceOf("log");
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const Engine::Json& j) {
        return j.value("message", "") == "reward_moreCoins" && j.value("server", false);
    })) << "reported as an analytics event";
}

/// A wardrobe table of 8 hats and 5 hair styles in the test's data root.
class ShopTableTest : public ShopTest {
protected:
    // Runs before a test calls OpenShop, so the game boots with the changed table. The base set-up
    // comes first because the new file is written below its directory.
    void SetUp() override {
        ShopTest::SetUp();
        Engine::Json table = Engine::LoadDataAssetJson("tables/wardrobe.json");
        Engine::Json items = Engine::Json::array();
        // Keeps hats (type 0) and hair (type 1); the other four categories end up without items.
        for (const Engine::Json& item : table["items"])
            if (item["type"] == 0 || item["type"] == 1) items.push_back(item);
        // Three copies of the first hat go in front: 5 + 3 = 8 hats, with the 5 hair styles after
        // them.
        for (int extra = 0; extra < 3; ++extra) items.insert(items.begin(), table["items"][0]);
        // The copies share an id with their original, so ids are dealt out anew by position: 0 to
        // 7 for hats, 8 to 12 for hair.
        for (size_t i = 0; i < items.size(); ++i) items[i]["itemID"] = static_cast<int>(i);
        TestSupport::WriteFile(dir.File("tables/wardrobe.json"), Engine::Json{{"items", items}}.dump());
        Engine::Assets::ClearCache();  // the shipped table was read above
    }
};

TEST_F(ShopTableTest, TheLargestCategoryDecidesTheTilesAndASmallerOneHidesTheRest) {
    OpenShop(0, {}, {});
    ASSERT_EQ(shop->items.size(), 8u);
    for (int j = 0; j < 8; ++j) EXPECT_TRUE(Tile(j)->gameObject().activeSelf()) << j;
    TapTab("Hair");
    // The row keeps its eight tiles; with five hair styles tiles 0 to 4 are shown and 5 to 7 are
    // switched off.
    for (int j = 0; j < 8; ++j) EXPECT_EQ(Tile(j)->gameObject().activeSelf(), j < 5) << j;
    // Categories without items get no tab.
    EXPECT_EQ(shop->categoriesBtns.size(), 2u);
}

/// With the game's own levels, to follow the items into a level.
class ShopToLevelTest : public ShopTest {
protected:
    bool UseOwnLevelTable() const override { return false; }
};

TEST_F(ShopToLevelTest, TheItemsEquippedInTheShopAreWornByTheClimberInALevel) {
    // One level is unlocked so that level 1 can be entered. Hat 0 and shoes 25 are worn at the
    // start, and the tap swaps the hat for item 2.
    OpenShop(0, {0, 2, 25}, {0, 25}, 1);
    TapTile(2);
    ASSERT_TRUE(Click("ShopCloseBtn"));
    StepSeconds(0.4);
    const LevelInfo* level = GameManager::i->levelsDetails->GetLevelInfo(1);
    ASSERT_NE(level, nullptr);
    GameManager::i->LoadLevel(*level, false);
    ASSERT_TRUE(RunUntilScene(level->levelScene.sceneName));
    // The climber is dressed over several frames after the scene has loaded, so reading at once
    // could find a half-filled collection.
    StepSeconds(1);
    auto* climber = FindComponent<WardrobeHandler>("Climber");
    ASSERT_NE(climber, nullptr);
    std::map<WardrobeType, int> worn;
    for (const auto& [type, record] : climber->wardrobeCollection) worn[type] = record.wardrobeItem.itemID;
    // The whole map is compared, so an extra category worn would fail just as a missing one would.
    EXPECT_EQ(worn, (std::map<WardrobeType, int>{{WardrobeType::hat, 2}, {WardrobeType::shoes, 25}}));
}

TEST_F(ShopTest, PricesAndTheAdvertOfferStayTheSameAcrossTabSwitches) {
    OpenShop(1000, {0}, {0});
    // A hidden tile yields "-" rather than being left out, which keeps each caption at its tile's
    // position in the comparison.
    auto captions = [this] {
        std::vector<std::string> out;
        for (auto& tile : shop->items)
            out.push_back(tile && tile->gameObject().activeSelf() ? tile->itemPrice->text : std::string("-"));
        return out;
    };
    std::vector<std::string> tabs;
    // Cuts the three letters of "Tab" off the object's name, "HatTab" becoming "Hat", which is the
    // form TapTab expects.
    for (auto& tab : shop->categoriesBtns)
        tabs.push_back(tab->gameObject().name.substr(0, tab->gameObject().name.size() - 3));
    ASSERT_GE(tabs.size(), 3u);
    std::map<std::string, std::vector<std::string>> first;
    for (const std::string& tab : tabs) {
        TapTab(tab);
        first[tab] = captions();
        EXPECT_EQ(std::count(first[tab].begin(), first[tab].end(), "Watch Ad"), 1) << tab << ": one advert offer";
    }
    // The first pass recorded the captions; these four rounds return to each tab and would expose
    // an offer that is drawn anew on a visit.
    for (int round = 0; round < 4; ++round)
        for (const std::string& tab : tabs) {
            TapTab(tab);
            EXPECT_EQ(captions(), first[tab]) << tab << " after " << round + 1 << " more visits";
        }
}

TEST_F(ShopTest, WordsSitCentredWithoutTheStarAndPricesKeepIt) {
    OpenShop(1000, {0}, {0});
    int offer = LockedTile(true);
    // A price of at least 1, so that this tile shows a number of stars.
    int priced = LockedTile(false, 1);
    EXPECT_FALSE(Tile(offer)->priceStar->activeSelf()) << "\"Watch Ad\" is no price in stars";
    EXPECT_TRUE(Tile(priced)->priceStar->activeSelf());
    auto* owned = Tile(0)->itemPrice->gameObject().GetComponent<Engine::RectTransform>();
    EXPECT_EQ(Tile(0)->itemPrice->text, "Unequip");
    EXPECT_FLOAT_EQ(owned->anchoredPosition.x, 0) << "centred on its plate";
}

}  // namespace

namespace {

TEST_F(ShopTest, StarsEarnedAfterTheShopIsGoneStillReachTheSave) {
    OpenShop(3, {}, {});
    ASSERT_TRUE(Click("MoreStarsBtn"));
    StepFrames(2);
    Answer("YesBtn");
    HouseAdNetwork* house = GameManager::i->ads->houseNetwork.Get();
    ASSERT_NE(house, nullptr);
    // Waits for the loading alone, so the advert is on screen but its reward is still to come.
    StepSeconds(house->loadSeconds + 0.2);
    ASSERT_TRUE(house->Presenting());
    // The shop goes while the advert plays; a real SDK may report the reward that late.
    Engine::Destroy(&shop->gameObject());
    // The object is gone with the frames that follow, so the fixture must not keep a pointer to
    // it.
    shop = nullptr;
    // The rest of the advert plays without the shop. The 15 stars have to reach the game's record
    // and the save by a path that does not need the shop object.
    StepSeconds(house->rewardAfterSeconds + 0.1);
    EXPECT_EQ(Player().StarsEarned, 18) << "credited to the record, not dropped";
    EXPECT_EQ(SavedPlayer().StarsEarned, 18);
}

}  // namespace
