#pragma once
/// One visual piece of a worn item, made from a piece template under one of the character's bones.
#include "core/WardrobeItemData.h"
#include "engine/core/Component.h"

namespace Engine {
class SpriteRenderer;
}

namespace Vintrel {

class WardrobePiece : public Engine::Component {
public:
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    /// Drawn this many places above the bone's own picture (hats over hair over the head).
    int orderOffset = 1;

    void Awake() override;
    /// Tints, places, turns, scales and mirrors the piece as the entry says.
    void Init(const WardrobeItemData& data);
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
