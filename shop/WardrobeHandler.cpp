/*
 * Turns items, or a comma-separated string of item ids, into objects parented to the character's
 * bones. Dressing runs in routines spread over frames, so the public calls can return before the
 * pieces exist. EquipItem keeps the objects it makes to itself and files them in
 * wardrobeCollection after the last one; Unequip and DressCode work from that map. Ids are looked
 * up through Table, which also serves scenes that have no game manager.
 */
#include "shop/WardrobeHandler.h"

#include <charconv>

#include "core/GameManager.h"
#include "core/WardrobeData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Console.h"
#include "shop/WardrobePiece.h"

namespace Vintrel {

namespace {
const Engine::Registrar<WardrobeHandler> registrar("WardrobeHandler");
constexpr const char* ShippedTable = "tables/wardrobe.json";

// A piece that was never made is held as a null reference and passed over here. The record itself
// stays in the map, so both callers erase it right after.
void DestroyPieces(const EquippedWardrobeData& worn) {
    for (const auto& piece : worn.gameObjects)
        if (Engine::GameObject* go = piece.Get()) Engine::Destroy(go);
}
}  // namespace

// Only the bone references are visited; wardrobeCollection is runtime state that EquipItem fills.
void WardrobeHandler::Fields(Engine::FieldVisitor& f) {
    f("headBone", headBone);
    f("bodyBone", bodyBone);
    f("lowerBodyBone", lowerBodyBone);
    f("leftArmBone", leftArmBone);
    f("rightArmBone", rightArmBone);
    f("leftHandBone", leftHandBone);
    f("rightHandBone", rightHandBone);
    f("leftLegBone", leftLegBone);
    f("rightLegBone", rightLegBone);
    f("leftFootBone", leftFootBone);
    f("rightFootBone", rightFootBone);
}

// The game manager is checked on each call, so its table takes over as soon as it exists, even
// after the shipped one was read.
const WardrobeData& WardrobeHandler::Table() {
    if (GameManager::i) return *GameManager::i->wardrobeData;
    // Scenes run on their own (tests, development scenes) read the shipped table once.
    static const WardrobeData shipped = [] {
        WardrobeData table;
        try {
            Engine::FromJsonInPlace(Engine::LoadDataAssetJson(ShippedTable), table);
        } catch (const std::exception& e) {
            // A failed read is logged and not tried again: the static is initialised once, so
            // later calls get whatever the table held at that point.
            Engine::Console::Error(std::string("cannot read ") + ShippedTable + ": " + e.what());
        }
        return table;
    }();
    return shipped;
}

Engine::Transform* WardrobeHandler::BoneFor(WardrobeItemBone bone) const {
    switch (bone) {
        case WardrobeItemBone::Head:
            return headBone.Get();
        case WardrobeItemBone::Body:
            return bodyBone.Get();
        case WardrobeItemBone::LowerBody:
            return lowerBodyBone.Get();
        case WardrobeItemBone::LeftArm:
            return leftArmBone.Get();
        case WardrobeItemBone::RightArm:
            return rightArmBone.Get();
        case WardrobeItemBone::LeftHand:
            return leftHandBone.Get();
        case WardrobeItemBone::RightHand:
            return rightHandBone.Get();
        case WardrobeItemBone::LeftLeg:
            return leftLegBone.Get();
        case WardrobeItemBone::RightLeg:
            return rightLegBone.Get();
        case WardrobeItemBone::LeftFoot:
            return leftFootBone.Get();
        case WardrobeItemBone::RightFoot:
            return rightFootBone.Get();
        // These two values have no bone reference, so InstantiateAndInit makes no piece for
        // entries that use them.
        case WardrobeItemBone::LeftFeet:
        case WardrobeItemBone::RightFeet:
            return nullptr;
    }
    return nullptr;
}

// Wraps each item in a filled optional so that both overloads share one routine.
void WardrobeHandler::DressUp(const std::vector<WardrobeItem>& wardrobeItems) {
    std::vector<std::optional<WardrobeItem>> items(wardrobeItems.begin(), wardrobeItems.end());
    DressUp(std::move(items));
}

void WardrobeHandler::DressUp(std::vector<std::optional<WardrobeItem>> wardrobeItems) {
    StartRoutine(DressUpRoutine(std::move(wardrobeItems)));
}

void WardrobeHandler::EquipSingleItem(const WardrobeItem& wardrobeItem) { StartRoutine(EquipItem(wardrobeItem)); }

// The items are taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
Engine::Routine WardrobeHandler::DressUpRoutine(std::vector<std::optional<WardrobeItem>> items) {
    for (auto& item : items) {
        // Started but not awaited, so items overlap: one with three pieces is still being made
        // when the next one begins a frame later.
        if (item) StartRoutine(EquipItem(*item));
        // An empty slot uses up its frame as well.
        co_await Engine::NextFrame();
    }
}

Engine::Routine WardrobeHandler::EquipItem(WardrobeItem item) {
    Engine::Color parentColor = item.color;
    std::vector<Engine::Ref<Engine::GameObject>> pieces;
    for (WardrobeItemData& entry : item.itemData) {
        // Null results are stored too, so pieces keeps one slot per entry, in the order of
        // itemData.
        pieces.emplace_back(InstantiateAndInit(entry, parentColor));
        co_await Engine::NextFrame();
    }
    // The newer item of a category takes the place of the one worn, whose pieces go with it.
    if (auto it = wardrobeCollection.find(item.type); it != wardrobeCollection.end()) {
        // The old pieces stay until the new ones are all made, so the category is not bare in
        // between. The erase is needed because emplace leaves an existing key untouched.
        DestroyPieces(it->second);
        wardrobeCollection.erase(it);
    }
    // Copied out first: emplace reads its key after item has been moved into the record.
    WardrobeType type = item.type;
    wardrobeCollection.emplace(type, EquippedWardrobeData{std::move(item), std::move(pieces)});
}

// Gives null, and makes nothing, when the entry has no bone or no prefab.
Engine::GameObject* WardrobeHandler::InstantiateAndInit(WardrobeItemData& entry, Engine::Color parentColor) {
    Engine::Transform* bone = BoneFor(entry.itemBone);
    if (!bone || !entry.itemPrefab) return nullptr;
    Engine::GameObject* go = Engine::Instantiate(entry.itemPrefab, bone);
    if (!go) return nullptr;
    // Must come before Init, which copies entry.color to the sprite. The entry belongs to the
    // routine's own item, so the stored record keeps the resolved colour.
    if (entry.useParentColor) entry.color = parentColor;
    if (WardrobePiece* piece = go->GetComponent<WardrobePiece>()) piece->Init(entry);
    return go;
}

int WardrobeHandler::Unequip(WardrobeType wardrobeType) {
    auto it = wardrobeCollection.find(wardrobeType);
    if (it == wardrobeCollection.end()) return -1;
    DestroyPieces(it->second);
    // Read before the erase, which destroys the record.
    int id = it->second.wardrobeItem.itemID;
    wardrobeCollection.erase(it);
    return id;
}

void WardrobeHandler::DressCode(const std::string& code) {
    // Walks a copy, because Unequip erases from the map and would invalidate the iterator of this
    // loop.
    auto worn = wardrobeCollection;
    for (const auto& [type, record] : worn) Unequip(type);
    wardrobeCollection.clear();

    std::vector<std::optional<WardrobeItem>> items;
    const WardrobeData& table = Table();
    size_t start = 0;
    // With <= an empty tail still gets a pass: for "3," start becomes 2, equal to the size, and
    // the empty part is dropped without a warning.
    while (start <= code.size()) {
        size_t comma = code.find(',', start);
        std::string part = code.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? code.size() + 1 : comma + 1;
        size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
        part = b == std::string::npos ? std::string() : part.substr(b, e - b + 1);
        int id = 0;
        // from_chars skips no blanks, hence the trimming: " 12" becomes "12". The whole part must
        // be used up, so "12x" is refused, as is a number too large for int.
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) {
            // Not an id: skipped, like an id no item carries.
            if (!part.empty()) Engine::Console::Warning("dress code: \"" + part + "\" is not an item id");
            continue;
        }
        const WardrobeItem* item = table.GetItem(id);
        // An unknown id keeps an empty slot, which costs a frame in DressUpRoutine; a part that is
        // no number gets no slot.
        items.push_back(item ? std::optional<WardrobeItem>(*item) : std::nullopt);
    }
    DressUp(std::move(items));
}

}  // namespace Vintrel
