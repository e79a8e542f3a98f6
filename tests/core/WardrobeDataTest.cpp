/*
 * Checks the wardrobe list in two ways: lookup of an item by its id, and the trip from JSON to
 * typed items and back. Items hold pieces, so the JSON test covers nested lists, enums given as
 * numbers, colours and vectors.
 */
#include <gtest/gtest.h>

#include "core/WardrobeData.h"

using namespace Vintrel;

namespace {

TEST(WardrobeDataTest, GetItemFindsByIdAndMissesCleanly) {
    WardrobeData wardrobe;
    wardrobe.items.resize(3);
    wardrobe.items[0].itemID = 5;
    wardrobe.items[1].itemID = 0;
    wardrobe.items[2].itemID = 5;
    // Ids 5, 0, 5 contain a duplicate, and the first match wins. Comparing addresses shows that
    // the result points into the list and is no copy.
    EXPECT_EQ(wardrobe.GetItem(5), &wardrobe.items[0]);
    // Zero is an ordinary id, so a miss has to be told by the null pointer and not by the id.
    EXPECT_EQ(wardrobe.GetItem(0), &wardrobe.items[1]);
    EXPECT_EQ(wardrobe.GetItem(1), nullptr);
    EXPECT_EQ(wardrobe.GetItem(-1), nullptr);
    const WardrobeData& view = wardrobe;
    EXPECT_EQ(view.GetItem(0), &wardrobe.items[1]);
}

TEST(WardrobeDataTest, ItemsReadFromJsonWithPiecesEnumsAndColours) {
    WardrobeData wardrobe;
    // Enums arrive as numbers, so type 0 becomes hat and itemBone 1 becomes Body. flipY and the
    // piece's color are left out on purpose to show their defaults.
    Engine::FromJsonInPlace(Engine::Json::parse(R"({"items":[{"itemName":"Cap","itemID":0,"price":30,"type":0,
        "color":"#ff0000","itemData":[{"itemBone":1,"itemPrefab":"templates/Piece.json","sprite":"art/cap.png",
        "rotation":15,"flipX":true,"useParentColor":true,"position":[0.1,0.2],"scale":[2,3]}]}]})"),
                            wardrobe);
    const WardrobeItem* cap = wardrobe.GetItem(0);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->type, WardrobeType::hat);
    EXPECT_EQ(cap->price, 30);
    EXPECT_EQ(cap->color, (Engine::Color{1, 0, 0, 1}));
    ASSERT_EQ(cap->itemData.size(), 1u);
    const WardrobeItemData& piece = cap->itemData[0];
    EXPECT_EQ(piece.itemBone, WardrobeItemBone::Body);
    EXPECT_EQ(piece.itemPrefab.path, "templates/Piece.json");
    EXPECT_EQ(piece.sprite, "art/cap.png");
    EXPECT_TRUE(piece.flipX);
    EXPECT_FALSE(piece.flipY);
    EXPECT_TRUE(piece.useParentColor);
    EXPECT_EQ(piece.scale, (Engine::Vec2{2, 3}));
    EXPECT_EQ(piece.color, Engine::Color::White());  // absent: the default tint

    Engine::Json written = Engine::ToJson(piece);
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    // Writing keeps a fixed key order and includes fields that the input lacked, such as flipY and
    // color.
    EXPECT_EQ(keys, (std::vector<std::string>{"itemBone", "itemPrefab", "sprite", "rotation", "flipX", "flipY",
                                              "useParentColor", "position", "scale", "color"}));
    EXPECT_EQ(written["itemPrefab"], "templates/Piece.json");
}

}  // namespace
