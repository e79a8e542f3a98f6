#include "world/SpriteFracturer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<SpriteFracturer> registrar("SpriteFracturer");
}  // namespace

void SpriteFracturer::Fields(Engine::FieldVisitor& f) {
    f("columns", columns);
    f("rows", rows);
    f("pieceSprite", pieceSprite);
    f("pieceLayer", pieceLayer);
    f("scatterSpeed", scatterSpeed);
    f("pieceLifetime", pieceLifetime);
}

void SpriteFracturer::Fracture(Engine::Vec2 impactVelocity) {
    if (fractured) return;
    fractured = true;
    Engine::SpriteRenderer* picture = GetComponent<Engine::SpriteRenderer>();
    Engine::Vec2 size{1, 1};
    std::string sprite = pieceSprite;
    Engine::Json sortingLayer = "Props";
    int sortingOrder = 0;
    if (picture) {
        size = picture->LocalSize();
        if (sprite.empty()) sprite = picture->sprite;
        sortingLayer = picture->sortingLayer;
        sortingOrder = picture->sortingOrder;
        picture->SetEnabled(false);
    }
    for (Engine::Collider2D* c : gameObject().GetComponents<Engine::Collider2D>()) c->SetEnabled(false);

    Engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    const int cols = std::max(1, columns), rws = std::max(1, rows);
    Engine::Vec3 s = transform().lossyScale();
    Engine::Vec2 piece{size.x * s.x / static_cast<float>(cols), size.y * s.y / static_cast<float>(rws)};
    Engine::Vec2 centre = transform().position().xy();
    float rotation = transform().rotation();
    pieces.clear();
    for (int r = 0; r < rws; ++r)
        for (int c = 0; c < cols; ++c) {
            Engine::Vec2 local{(static_cast<float>(c) + 0.5f) * piece.x - size.x * s.x * 0.5f,
                               (static_cast<float>(r) + 0.5f) * piece.y - size.y * s.y * 0.5f};
            Engine::Vec2 at = centre + Engine::Rotate(local, rotation);
            Engine::Vec2 velocity = impactVelocity + Engine::Rotate(local, rotation).Normalized() * scatterSpeed;
            Engine::Json entry{
                {"name", name() + "_Piece_" + std::to_string(pieces.size())},
                {"layer", pieceLayer},
                {"position", Engine::Json::array({at.x, at.y, transform().position().z})},
                {"rotation", rotation},
                {"components",
                 Engine::Json::array({Engine::Json{{"type", "Rigidbody2D"},
                                                   {"velocity", Engine::Json::array({velocity.x, velocity.y})},
                                                   {"angularVelocity", (c + r) % 2 == 0 ? 90 : -90}},
                                      Engine::Json{{"type", "BoxCollider2D"},
                                                   {"size", Engine::Json::array({piece.x * 0.9f, piece.y * 0.9f})},
                                                   {"density", 1}},
                                      Engine::Json{{"type", "SpriteRenderer"},
                                                   {"sprite", sprite},
                                                   {"sortingLayer", sortingLayer},
                                                   {"sortingOrder", sortingOrder},
                                                   {"size", Engine::Json::array({piece.x, piece.y})}}})}};
            if (Engine::GameObject* go = Engine::SceneLoader::BuildEntry(entry, *scene, transform().parent()))
                pieces.push_back(go);
        }
    if (pieceLifetime > 0) StartRoutine(RemovePieces());
}

Engine::Routine SpriteFracturer::RemovePieces() {
    co_await Engine::WaitForSeconds(pieceLifetime);
    for (auto& p : pieces)
        if (Engine::GameObject* go = p.Get()) Engine::Destroy(go);
    pieces.clear();
}

}  // namespace Vintrel
