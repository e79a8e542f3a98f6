#pragma once
/// One visual piece of a cosmetic item: which part it hangs on and how it is drawn there.
#include <string>

#include "core/WardrobeTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace Vintrel {

struct WardrobeItemData {
    WardrobeItemBone itemBone = WardrobeItemBone::Head;
    Engine::Prefab itemPrefab;  // the piece template
    std::string sprite;         // picture path replacing the template's own; "" keeps it
    float rotation = 0;         // degrees about the depth axis
    bool flipX = false;
    bool flipY = false;
    bool useParentColor = false;  // tint with the item's colour instead of `color`
    Engine::Vec2 position;
    Engine::Vec2 scale{1, 1};
    Engine::Color color;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
