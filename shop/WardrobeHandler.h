#pragma once
/// Dresses a character with cosmetic items: for each worn item it makes the item's pieces under
/// the character's bones, one piece per frame, and remembers them per category so the category
/// can be taken off again. At most one item is worn per category; equipping a category already
/// worn replaces the old item, whose pieces are destroyed.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "shop/EquippedWardrobeData.h"

namespace Engine {
class Transform;
}

namespace Vintrel {

struct WardrobeData;

class WardrobeHandler : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> headBone, bodyBone, lowerBodyBone;
    Engine::Ref<Engine::Transform> leftArmBone, rightArmBone, leftHandBone, rightHandBone;
    Engine::Ref<Engine::Transform> leftLegBone, rightLegBone, leftFootBone, rightFootBone;
    std::map<WardrobeType, EquippedWardrobeData> wardrobeCollection;

    /// Starts dressing with the items in order, one item started per frame.
    void DressUp(const std::vector<WardrobeItem>& wardrobeItems);
    /// The same, where an empty slot (an unknown id) is skipped.
    void DressUp(std::vector<std::optional<WardrobeItem>> wardrobeItems);
    void EquipSingleItem(const WardrobeItem& wardrobeItem);
    /// Takes the category off: its item's id, or -1 when nothing of it is worn.
    int Unequip(WardrobeType wardrobeType);
    /// Undresses, then dresses with the items whose ids are listed ("3,7,12").
    void DressCode(const std::string& code);

    /// The bone for a part; null for the parts no bone carries.
    Engine::Transform* BoneFor(WardrobeItemBone bone) const;
    /// The item table dressing looks ids up in: the game manager's, else the shipped table.
    static const WardrobeData& Table();

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine DressUpRoutine(std::vector<std::optional<WardrobeItem>> items);
    Engine::Routine EquipItem(WardrobeItem item);
    Engine::GameObject* InstantiateAndInit(WardrobeItemData& entry, Engine::Color parentColor);
};

}  // namespace Vintrel
