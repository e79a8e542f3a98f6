/*
 * Writes one colour into a group of sprite renderers, either a list given in the scene or one
 * gathered by walking the object's subtree.
 */
#include "world/SpriteColorHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace Vintrel {
namespace {
const Engine::Registrar<SpriteColorHandler> registrar("SpriteColorHandler");

void Collect(Engine::Transform& t, std::vector<Engine::SpriteRenderer*>& out) {
    if (auto* sprite = t.gameObject().GetComponent<Engine::SpriteRenderer>()) out.push_back(sprite);
    for (Engine::Transform* child : t.Children()) Collect(*child, out);
}
}  // namespace

void SpriteColorHandler::Fields(Engine::FieldVisitor& f) {
    f("spriteColor", spriteColor);
    f("sprites", sprites);
    f("autoFindSpriteRenderers", autoFindSpriteRenderers);
}

void SpriteColorHandler::UpdateColor() {
    // The colour is replaced, not multiplied, so a sprite's own earlier tint is lost; entries
    // whose renderer is gone are skipped.
    for (auto& ref : sprites)
        if (Engine::SpriteRenderer* sprite = ref.Get()) sprite->color = spriteColor;
}

std::vector<Engine::SpriteRenderer*> SpriteColorHandler::FindSpriteRenderersInChildren(
    Engine::Transform& parentTransform) {
    std::vector<Engine::SpriteRenderer*> out;
    Collect(parentTransform, out);
    return out;
}

void SpriteColorHandler::ApplySettings() {
    if (autoFindSpriteRenderers) {
        // Auto-finding discards the listed entries, including any from outside this subtree, and
        // picks up children added since the last call.
        sprites.clear();
        for (Engine::SpriteRenderer* sprite : FindSpriteRenderersInChildren(transform())) sprites.emplace_back(sprite);
    }
    UpdateColor();
}

}  // namespace Vintrel
