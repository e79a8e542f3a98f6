/*
 * Ties a piece's fields to their data keys; a renamed key no longer matches data written with the
 * old one.
 */
#include "core/WardrobeItemData.h"

namespace Vintrel {

void WardrobeItemData::Fields(Engine::FieldVisitor& f) {
    f("itemBone", itemBone);
    f("itemPrefab", itemPrefab);
    f("sprite", sprite);
    f("rotation", rotation);
    f("flipX", flipX);
    f("flipY", flipY);
    f("useParentColor", useParentColor);
    f("position", position);
    f("scale", scale);
    f("color", color);
}

}  // namespace Vintrel
