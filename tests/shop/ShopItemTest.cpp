// An item tile on its own, built from the shop's tile template: the looks of a locked, an owned,
// a previewed and an advert-offer tile, and the press reporting the tile's index.
#include <gtest/gtest.h>

#include "core/WardrobeItem.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "shop/ShopItem.h"
#include "support/EngineFixture.h"

using namespace Vintrel;

namespace {

// Builds a fresh tile from the template for each test, together with one sample item to show on
// it. The tile pointer is not owned here; it belongs to the game object in the scene.
class ShopItemTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::GameObject* go =
            Engine::SceneLoader::InstantiateTemplate("templates/ShopItem.json", NewScene(), nullptr);
        ASSERT_NE(go, nullptr);
        tile = go->GetComponent<ShopItem>();
        ASSERT_NE(tile, nullptr);
        cap.itemName = "Sky Cap";
        cap.itemID = 1;
        cap.price = 40;
        cap.color = {0.5f, 0.7f, 0.85f, 1};
        WardrobeItemData piece;
        piece.sprite = "art/climber/wardrobe/hat_cap.png";
        // Makes the piece take the item's colour, which is how the icon comes to be compared with
        // cap.color.
        piece.useParentColor = true;
        cap.itemData = {piece};
    }
    // The name box is 185 high as a rule and 130 while the advert badge is shown, so its height
    // reveals which layout is in use.
    float NameHeight() const {
        return tile->itemName->gameObject().GetComponent<Engine::RectTransform>()->rect().height;
    }
    bool Shown(const Engine::Ref<Engine::GameObject>& go) const { return go->activeSelf(); }

    ShopItem* tile = nullptr;
    WardrobeItem cap;
};

TEST_F(ShopItemTest, ALockedTileShowsNamePriceAndPictureInTheLockedLook) {
    // After the item and its index come the owned flag, the equipped flag and the press callback,
    // which may be null.
    tile->Init(cap, 3, false, false, nullptr);
    EXPECT_EQ(tile->itemName->text, "Sky Cap");
    EXPECT_EQ(tile->itemPrice->text, "40");
    EXPECT_EQ(tile->itemIndex, 3);
    EXPECT_FLOAT_EQ(NameHeight(), 185);
    EXPECT_TRUE(Shown(tile->viewModeObj));
    EXPECT_FALSE(Shown(tile->buyModeObj));
    EXPECT_FALSE(Shown(tile->selectedObj));
    EXPECT_FALSE(Shown(tile->adBadge));
    EXPECT_EQ(tile->itemIcon->sprite, "art/climber/wardrobe/hat_cap.png");
    EXPECT_EQ(tile->itemIcon->color, cap.color) << "a piece in the item's colour shows it";
}

TEST_F(ShopItemTest, AnOwnedTileShowsEquipOrUnequipAndIgnoresThePreviewLook) {
    const struct {
        bool equipped;
        const char* caption;
    } cases[] = {{true, "Unequip"}, {false, "Equip"}};
    for (auto c : cases) {
        tile->Init(cap, 0, true, c.equipped, nullptr);
        EXPECT_EQ(tile->itemPrice->text, c.caption);
        EXPECT_TRUE(Shown(tile->buyModeObj));
        EXPECT_FALSE(Shown(tile->viewModeObj));
        tile->SelectedMode(true);
        EXPECT_FALSE(Shown(tile->selectedObj)) << "owned tiles have no preview look";
        // Flips the state without a new Init: a tile that started as equipped goes from "Unequip"
        // to "Equip", and the other case the opposite way.
        tile->UpdateEquippedState(!c.equipped);
        EXPECT_EQ(tile->itemPrice->text, c.equipped ? "Equip" : "Unequip");
    }
}

TEST_F(ShopItemTest, ALockedTileTakesThePreviewLookAndNoEquipCaption) {
    tile->Init(cap, 0, false, false, nullptr);
    // For a locked tile the preview swaps the view-mode object for the buy-mode one and shows the
    // selection mark; switching it off must undo all three.
    tile->SelectedMode(true);
    EXPECT_TRUE(Shown(tile->selectedObj));
    EXPECT_TRUE(Shown(tile->buyModeObj));
    EXPECT_FALSE(Shown(tile->viewModeObj));
    tile->UpdateEquippedState(true);
    // The equipped state has no meaning for a locked tile, so its price must not be overwritten by
    // a caption.
    EXPECT_EQ(tile->itemPrice->text, "40");
    tile->SelectedMode(false);
    EXPECT_FALSE(Shown(tile->selectedObj));
    EXPECT_FALSE(Shown(tile->buyModeObj));
    EXPECT_TRUE(Shown(tile->viewModeObj));
}

TEST_F(ShopItemTest, TheAdvertOfferShowsItsBadgeUntilDisabledAndANewInitClearsIt) {
    tile->Init(cap, 0, false, false, nullptr);
    tile->CanBeUnlockedWithAd();
    EXPECT_TRUE(tile->canUnlockedWithAd);
    EXPECT_TRUE(Shown(tile->adBadge));
    EXPECT_EQ(tile->itemPrice->text, "Watch Ad");
    EXPECT_FLOAT_EQ(NameHeight(), 130);
    // Hides the badge and gives the name its full height back, but leaves the offer flag set. Only
    // the new Init below clears that flag, so a reused tile does not carry an old offer to its
    // next item.
    tile->DisableAdBadge();
    EXPECT_FALSE(Shown(tile->adBadge));
    EXPECT_FLOAT_EQ(NameHeight(), 185);
    EXPECT_TRUE(tile->canUnlockedWithAd) << "the tile stays the offer";
    tile->Init(cap, 0, false, false, nullptr);
    EXPECT_FALSE(tile->canUnlockedWithAd);
}

TEST_F(ShopItemTest, APressReportsTheTilesIndex) {
    std::vector<int> pressed;
    tile->Init(cap, 4, false, false, [&](int i) { pressed.push_back(i); });
    tile->itemButton->onClick.Invoke();
    // Had the first listener stayed, the second press would report 4 as well as 2, and the list
    // would be 4, 4, 2.
    tile->Init(cap, 2, false, false, [&](int i) { pressed.push_back(i); });
    tile->itemButton->onClick.Invoke();
    EXPECT_EQ(pressed, (std::vector<int>{4, 2})) << "wiring again replaces the old listener";
}

}  // namespace
