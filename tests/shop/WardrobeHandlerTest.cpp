// Dressing: a character with bones built in code for the timing rules, and the real climber
// template with the shipped item table for dress codes.
#include <gtest/gtest.h>

#include "core/WardrobeData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "shop/WardrobeHandler.h"
#include "shop/WardrobePiece.h"
#include "support/EngineFixture.h"

using namespace TestSupport;
using namespace Vintrel;

namespace {

// Every piece made by Entry comes from this template, whose own picture shows when an entry names
// none.
const char* const PieceTemplate = "templates/WardrobePiece.json";

// One piece of an item. With parentColor set the given colour is ignored and the piece takes the
// item's colour instead.
WardrobeItemData Entry(WardrobeItemBone bone, Engine::Color color = {1, 1, 1, 1}, bool parentColor = false) {
    WardrobeItemData d;
    d.itemBone = bone;
    d.itemPrefab = Engine::Prefab{PieceTemplate};
    d.color = color;
    d.useParentColor = parentColor;
    return d;
}

// The item's colour matters only for entries that use the parent colour. The entries are taken by
// value and moved in, so braces can be passed directly.
WardrobeItem Item(int id, WardrobeType type, std::vector<WardrobeItemData> data, Engine::Color color = {1, 0, 0, 1}) {
    WardrobeItem item;
    item.itemName = "Item" + std::to_string(id);
    item.itemID = id;
    item.type = type;
    item.color = color;
    item.itemData = std::move(data);
    return item;
}

/// The pieces hanging under a bone.
std::vector<WardrobePiece*> PiecesOn(Engine::Transform* bone) {
    std::vector<WardrobePiece*> out;
    for (Engine::Transform* child : bone->Children())
        if (auto* p = child->gameObject().GetComponent<WardrobePiece>(); p && !child->gameObject().IsDestroying())
            out.push_back(p);
    return out;
}

// A bare character whose bones are made in code, so that the timing of dressing can be followed
// frame by frame without the real template.
class WardrobeHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
        Engine::GameObject* root = scene->CreateObject("Character");
        handler = root->AddComponent<WardrobeHandler>();
        // Makes a child of the root with its own sprite renderer. The sorting orders differ from
        // bone to bone, so a piece's order tells which bone it was derived from.
        auto bone = [&](const char* name, int order) {
            Engine::GameObject* go = scene->CreateObject(name, &root->transform());
            go->AddComponent<Engine::SpriteRenderer>()->sortingOrder = order;
            return &go->transform();
        };
        // Four bones are assigned here. An entry for another part finds no bone, which the test of
        // the empty slot depends on.
        handler->headBone = bone("Head", 50);
        handler->bodyBone = bone("Body", 30);
        handler->lowerBodyBone = bone("LowerBody", 20);
        handler->leftFootBone = bone("LeftFoot", 12);
    }
    Engine::Scene* scene = nullptr;
    WardrobeHandler* handler = nullptr;
};

TEST_F(WardrobeHandlerTest, AnItemAppearsOnePiecePerFrameAndCanBeTakenOffOnlyOnceComplete) {
    WardrobeItem shirt =
        Item(42, WardrobeType::shirt,
             {Entry(WardrobeItemBone::Head), Entry(WardrobeItemBone::Body), Entry(WardrobeItemBone::LowerBody)});
    // The first piece is there as soon as the call returns, the second after one frame and the
    // third after two. The item enters wardrobeCollection on the third frame, and until then
    // Unequip answers -1 and leaves the pieces alone.
    handler->EquipSingleItem(shirt);
    EXPECT_EQ(PiecesOn(handler->headBone.Get()).size(), 1u);
    EXPECT_EQ(PiecesOn(handler->bodyBone.Get()).size(), 0u);
    StepFrames(1);
    EXPECT_EQ(PiecesOn(handler->bodyBone.Get()).size(), 1u);
    EXPECT_EQ(PiecesOn(handler->lowerBodyBone.Get()).size(), 0u);
    EXPECT_EQ(handler->Unequip(WardrobeType::shirt), -1);  // not registered yet: nothing to take off
    StepFrames(1);
    EXPECT_EQ(PiecesOn(handler->lowerBodyBone.Get()).size(), 1u);
    EXPECT_EQ(handler->Unequip(WardrobeType::shirt), -1);
    StepFrames(1);
    ASSERT_EQ(handler->wardrobeCollection.count(WardrobeType::shirt), 1u);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::shirt).gameObjects.size(), 3u);
    EXPECT_EQ(handler->Unequip(WardrobeType::shirt), 42);
    StepFrames(1);
    EXPECT_TRUE(PiecesOn(handler->headBone.Get()).empty());
    EXPECT_TRUE(PiecesOn(handler->bodyBone.Get()).empty());
    EXPECT_TRUE(PiecesOn(handler->lowerBodyBone.Get()).empty());
    EXPECT_EQ(handler->wardrobeCollection.count(WardrobeType::shirt), 0u);
}

TEST_F(WardrobeHandlerTest, AnEntryOnAPartWithoutABoneCostsAFrameAndLeavesAnEmptySlot) {
    // LeftFeet and LeftFoot are different parts, and the first has no bone here. It still uses up
    // its turn: the foot's piece comes one frame later, and the item registers on the second
    // frame.
    handler->EquipSingleItem(
        Item(7, WardrobeType::shoes, {Entry(WardrobeItemBone::LeftFeet), Entry(WardrobeItemBone::LeftFoot)}));
    EXPECT_TRUE(PiecesOn(handler->leftFootBone.Get()).empty());
    StepFrames(1);
    EXPECT_EQ(PiecesOn(handler->leftFootBone.Get()).size(), 1u);
    StepFrames(1);
    ASSERT_EQ(handler->wardrobeCollection.count(WardrobeType::shoes), 1u);
    const auto& slots = handler->wardrobeCollection.at(WardrobeType::shoes).gameObjects;
    ASSERT_EQ(slots.size(), 2u);
    // The slots line up with the item's entries, so the entry without a bone leaves slot 0 empty
    // instead of moving the foot's piece into it.
    EXPECT_FALSE(slots[0]);
    EXPECT_TRUE(slots[1]);
}

TEST_F(WardrobeHandlerTest, APieceIsTintedPlacedTurnedScaledAndMirroredAsItsEntrySays) {
    // The first entry sets every property itself; the second is green as well but asks for the
    // parent colour and names no picture, so it must show the item's colour and the template's
    // sprite.
    WardrobeItemData own = Entry(WardrobeItemBone::Head, {0, 1, 0, 1});
    own.position = {0.1f, 0.2f};
    own.rotation = 30;
    own.scale = {2, 3};
    own.flipX = true;
    own.sprite = "art/climber/wardrobe/hat_cap.png";
    WardrobeItemData inherited = Entry(WardrobeItemBone::Body, {0, 1, 0, 1}, true);
    handler->EquipSingleItem(Item(1, WardrobeType::hat, {own, inherited}, {0.2f, 0.4f, 0.6f, 1}));
    // The first piece hangs at once; this frame brings the second, which the at(0) calls below
    // need.
    StepFrames(1);
    WardrobePiece* a = PiecesOn(handler->headBone.Get()).at(0);
    WardrobePiece* b = PiecesOn(handler->bodyBone.Get()).at(0);
    Engine::SpriteRenderer* ra = a->spriteRenderer.Get();
    EXPECT_EQ(ra->color, (Engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(ra->sprite, own.sprite);
    EXPECT_TRUE(ra->flipX);
    EXPECT_FALSE(ra->flipY);
    EXPECT_EQ(ra->sortingOrder, 50 + a->orderOffset);  // just above the head's own picture
    EXPECT_EQ(a->transform().localPosition, (Engine::Vec3{0.1f, 0.2f, 0}));
    EXPECT_EQ(a->transform().localRotation, 30);
    // Entries hold two-dimensional values, so z is 0 in both the position and the scale of the
    // piece.
    EXPECT_EQ(a->transform().localScale, (Engine::Vec3{2, 3, 0}));
    EXPECT_EQ(b->spriteRenderer->color, (Engine::Color{0.2f, 0.4f, 0.6f, 1}));    // the item's colour
    EXPECT_EQ(b->spriteRenderer->sprite, "art/climber/wardrobe/hat_beanie.png");  // the template's own picture
}

TEST_F(WardrobeHandlerTest, TakingOffACategoryNotWornReturnsMinusOneAndChangesNothing) {
    handler->EquipSingleItem(Item(3, WardrobeType::hat, {Entry(WardrobeItemBone::Head)}));
    // One frame registers the one-piece hat and a second is to spare, so the hat is really worn
    // when another category is taken off.
    StepFrames(2);
    EXPECT_EQ(handler->Unequip(WardrobeType::pants), -1);
    EXPECT_EQ(handler->wardrobeCollection.size(), 1u);
    EXPECT_EQ(PiecesOn(handler->headBone.Get()).size(), 1u);
}

TEST_F(WardrobeHandlerTest, ANewerItemOfAWornCategoryReplacesItAndItsPiecesGo) {
    handler->EquipSingleItem(
        Item(3, WardrobeType::hat, {Entry(WardrobeItemBone::Head), Entry(WardrobeItemBone::Body)}));
    // Item 4 has one piece and registers after one frame, item 3 has two and registers after two.
    // Item 3 started first but finishes last, so it replaces item 4.
    handler->EquipSingleItem(Item(4, WardrobeType::hat, {Entry(WardrobeItemBone::Head)}));  // overlapping in time
    StepFrames(4);
    ASSERT_EQ(handler->wardrobeCollection.size(), 1u);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::hat).wardrobeItem.itemID, 3);  // finished last
    // The replaced hat's piece is gone by now: one piece is left on the head and one on the body,
    // both from item 3.
    StepFrames(1);
    EXPECT_EQ(PiecesOn(handler->headBone.Get()).size(), 1u);
    EXPECT_EQ(PiecesOn(handler->bodyBone.Get()).size(), 1u);
    // Now without overlap: item 5 replaces a hat that is fully worn. It has no body entry, so an
    // empty body bone proves that the old pieces were removed.
    handler->EquipSingleItem(Item(5, WardrobeType::hat, {Entry(WardrobeItemBone::Head)}));
    StepFrames(3);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::hat).wardrobeItem.itemID, 5);
    EXPECT_EQ(PiecesOn(handler->headBone.Get()).size(), 1u);
    EXPECT_TRUE(PiecesOn(handler->bodyBone.Get()).empty());
    EXPECT_EQ(handler->Unequip(WardrobeType::hat), 5);
}

// The climber as the game ships it, made from its template, to check dress codes against the real
// item table.
class DressedClimberTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NewScene();
        climber = Engine::Instantiate(Engine::Prefab{"templates/Climber.json"});
        ASSERT_NE(climber, nullptr);
        handler = climber->GetComponent<WardrobeHandler>();
        ASSERT_NE(handler, nullptr);
    }
    // Counts the pieces that really hang on the climber. Compared with PiecesTracked it reveals a
    // piece that was left behind without a record, which nothing could take off again.
    size_t PiecesWorn() const { return climber->GetComponentsInChildren<WardrobePiece>(true).size(); }
    // Counts the filled slots of the registered items; empty slots, left by entries without a
    // bone, add nothing.
    size_t PiecesTracked() const {
        size_t n = 0;
        for (const auto& [type, worn] : handler->wardrobeCollection)
            for (const auto& go : worn.gameObjects) n += go ? 1 : 0;
        return n;
    }
    Engine::GameObject* climber = nullptr;
    WardrobeHandler* handler = nullptr;
};

TEST_F(DressedClimberTest, TheShippedTableHasFiveItemsInEachCategoryNumberedByPosition) {
    const WardrobeData& table = WardrobeHandler::Table();
    // One counter per category, indexed by the type's number, which must therefore lie between 0
    // and 5.
    int perType[6] = {};
    for (size_t i = 0; i < table.items.size(); ++i) {
        EXPECT_EQ(table.items[i].itemID, static_cast<int>(i));
        ++perType[static_cast<int>(table.items[i].type)];
        EXPECT_FALSE(table.items[i].itemData.empty()) << table.items[i].itemName;
    }
    for (int n : perType) EXPECT_GE(n, 5);
}

TEST_F(DressedClimberTest, ADressCodeStartsEachItemOneFrameAfterThePrevious) {
    // Item 3 starts at once and item 7 a frame later, each with its first piece on the head.
    // Children keep the order in which they were added, so index 0 belongs to item 3 and index 1
    // to item 7.
    handler->DressCode("3,7");
    Engine::Transform* head = handler->headBone.Get();
    ASSERT_EQ(PiecesOn(head).size(), 1u);
    EXPECT_EQ(PiecesOn(head)[0]->spriteRenderer->sprite, WardrobeHandler::Table().GetItem(3)->itemData[0].sprite);
    StepFrames(1);
    ASSERT_EQ(PiecesOn(head).size(), 2u);
    EXPECT_EQ(PiecesOn(head)[1]->spriteRenderer->sprite, WardrobeHandler::Table().GetItem(7)->itemData[0].sprite);
}

TEST_F(DressedClimberTest, ADressedClimberWearsExactlyOneItemPerCategoryAndEveryPieceIsTracked) {
    handler->DressCode("0,1,10,15,20,25,11,27");  // two hats, two shirts, two pairs of shoes
    // The eight items start on frames 0 to 7, which leaves more than ten frames for the last one
    // to finish.
    StepFrames(20);
    // Eight ids, three of them second choices in a category, leave 8 - 3 = 5 items. In each pair
    // the id later in the code is the one that stays.
    ASSERT_EQ(handler->wardrobeCollection.size(), 5u);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::hat).wardrobeItem.itemID, 1);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::shirt).wardrobeItem.itemID, 11);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::shoes).wardrobeItem.itemID, 27);
    EXPECT_EQ(PiecesWorn(), PiecesTracked());
    // Unequip answers the worn id, then -1.
    EXPECT_EQ(handler->Unequip(WardrobeType::underwear), 15);
    EXPECT_EQ(handler->Unequip(WardrobeType::underwear), -1);
    StepFrames(1);
    EXPECT_EQ(PiecesWorn(), PiecesTracked());
}

TEST_F(DressedClimberTest, ADressCodeUndressesFirstAndSkipsWhatIsNotAnId) {
    handler->DressCode("0");
    // The hat has to be registered before the next dress code, so that there is something to take
    // off.
    StepFrames(3);
    // Two of the five parts are usable: "x" is no number, the empty part has nothing to read, and
    // 99 finds no item. The spaces and the skipped parts do not stop 26 from being put on.
    handler->DressCode("12, x,,99,26");
    StepFrames(12);
    EXPECT_EQ(handler->wardrobeCollection.count(WardrobeType::hat), 0u);
    ASSERT_EQ(handler->wardrobeCollection.size(), 2u);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::shirt).wardrobeItem.itemID, 12);
    EXPECT_EQ(handler->wardrobeCollection.at(WardrobeType::shoes).wardrobeItem.itemID, 26);
    EXPECT_EQ(PiecesWorn(), PiecesTracked());
}

}  // namespace
