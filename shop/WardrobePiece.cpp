/*
 * Applies one wardrobe entry to an instantiated piece. Init needs spriteRenderer for colour,
 * picture, mirroring and draw order; without one it still sets the transform.
 */
#include "shop/WardrobePiece.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<WardrobePiece> registrar("WardrobePiece");
}

void WardrobePiece::Fields(Engine::FieldVisitor& f) {
    f("spriteRenderer", spriteRenderer);
    f("orderOffset", orderOffset);
}

void WardrobePiece::Awake() {
    // A renderer already set through the fields wins over the one on the same object.
    if (!spriteRenderer) spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void WardrobePiece::Init(const WardrobeItemData& data) {
    Engine::Transform& t = transform();
    if (Engine::SpriteRenderer* r = spriteRenderer.Get()) {
        r->color = data.color;
        // An entry without a sprite keeps the template's picture.
        if (!data.sprite.empty()) r->sprite = data.sprite;
        r->flipX = data.flipX;
        r->flipY = data.flipY;
        // Pieces draw just above the bone they hang on.
        if (Engine::Transform* bone = t.parent())
            if (auto* boneSprite = bone->gameObject().GetComponent<Engine::SpriteRenderer>()) {
                r->sortingLayer = boneSprite->sortingLayer;
                // Relative to the bone: order 5 with the default offset 1 gives 6.
                r->sortingOrder = boneSprite->sortingOrder + orderOffset;
            }
    }
    t.SetLocalPosition({data.position.x, data.position.y, 0});
    t.SetLocalRotation(data.rotation);
    t.SetLocalScale({data.scale.x, data.scale.y, 0});
}

}  // namespace Vintrel
