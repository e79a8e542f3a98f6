/*
 * Breaks an object into a grid of flying bodies, with the costly building done ahead of time.
 * CutNow describes the pieces from the object's present state, and both PreparePieces at the start
 * and Fracture at the break rely on it. Fracture compares its own cut with the stored one: if they
 * match, it moves and wakes the prepared objects, otherwise it destroys them and builds new ones
 * from the same kind of entry. Place and Spin are shared by both paths, so the two give the same
 * layout. The piece lists hand over ownership: prepared holds unused pieces, pieces holds released
 * ones.
 */
#include "world/SpriteFracturer.h"

#include <algorithm>

#include "engine/core/Bits.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeptList.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SpriteRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<SpriteFracturer> registrar("SpriteFracturer");

// Bit for bit: a prepared piece must be what the break would build.
bool Same(float a, float b) { return Engine::FloatBits(a) == Engine::FloatBits(b); }
bool Same(Engine::Vec2 a, Engine::Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }

/// A piece's entry as a scene file would list it.
Engine::Json PieceEntry(const std::string& name, int layer, Engine::Vec2 at, float z, float rotation,
                        Engine::Vec2 velocity, int spin, Engine::Vec2 piece, const std::string& sprite, int sortingLayer,
                        int sortingOrder) {
    // The collision box is nine tenths of the drawn piece, so neighbours start with a gap instead
    // of overlapping and pushing each other apart: a piece 0.5 wide gets a 0.45 box.
    return Engine::Json{
        {"name", name},
        {"layer", layer},
        {"position", Engine::Json::array({at.x, at.y, z})},
        {"rotation", rotation},
        {"components",
         Engine::Json::array({Engine::Json{{"type", "Rigidbody2D"},
                                           {"velocity", Engine::Json::array({velocity.x, velocity.y})},
                                           {"angularVelocity", spin}},
                              Engine::Json{{"type", "BoxCollider2D"},
                                           {"size", Engine::Json::array({piece.x * 0.9f, piece.y * 0.9f})},
                                           {"density", 1}},
                              Engine::Json{{"type", "SpriteRenderer"},
                                           {"sprite", sprite},
                                           {"sortingLayer", sortingLayer},
                                           {"sortingOrder", sortingOrder},
                                           {"size", Engine::Json::array({piece.x, piece.y})}}})}};
}

// Neighbours turn opposite ways in a checkerboard: (0,0) gets 90, (1,0) gets -90, (1,1) gets 90.
int Spin(int c, int r) { return (c + r) % 2 == 0 ? 90 : -90; }
}  // namespace

void SpriteFracturer::Fields(Engine::FieldVisitor& f) {
    f("columns", columns);
    f("rows", rows);
    f("pieceSprite", pieceSprite);
    f("pieceLayer", pieceLayer);
    f("scatterSpeed", scatterSpeed);
    f("pieceLifetime", pieceLifetime);
}

// Compares what is fixed when a piece is built. Position, rotation and speeds are left out because
// the break sets them anew. The sprite is checked against the stored copy of its name, since the
// pointer in the old cut may lead to a string that has changed.
bool SpriteFracturer::FitsPrepared(const Cut& cut) const {
    const Cut& o = preparedCut;
    return cut.picture == o.picture && Same(cut.pieceSize, o.pieceSize) && Same(cut.objectSize, o.objectSize) &&
           *cut.sprite == preparedSprite && cut.sortingLayer == o.sortingLayer && cut.sortingOrder == o.sortingOrder &&
           cut.layer == o.layer && cut.cols == o.cols && cut.rows == o.rows && cut.parent == o.parent &&
           name() == preparedName;
}

// Without a picture the object counts as one unit square before scaling. A 2 by 1 picture at scale
// 2 with 4 columns and 2 rows gives an object size of (4, 2) and pieces of (1, 1).
SpriteFracturer::Cut SpriteFracturer::CutNow() const {
    Cut cut;
    Engine::SpriteRenderer* picture = GetComponent<Engine::SpriteRenderer>();
    Engine::Vec2 size{1, 1};
    cut.sprite = &pieceSprite;
    // This layer stands for an object without a picture; a picture's own layer overwrites it
    // below.
    Engine::SortingLayers::ValueOf("Props", cut.sortingLayer);
    if (picture) {
        cut.picture = true;
        size = picture->LocalSize();
        // The cut points into this component or the renderer, so it must be used while both still
        // exist.
        if (pieceSprite.empty()) cut.sprite = &picture->sprite;
        cut.sortingLayer = picture->sortingLayer;
        cut.sortingOrder = picture->sortingOrder;
    }
    // At least one column and row, so the divisions below cannot hit zero and the grid is not
    // empty.
    cut.cols = std::max(1, columns);
    cut.rows = std::max(1, rows);
    Engine::Vec3 s = transform().lossyScale();
    cut.objectSize = {size.x * s.x, size.y * s.y};
    cut.pieceSize = {size.x * s.x / static_cast<float>(cut.cols), size.y * s.y / static_cast<float>(cut.rows)};
    cut.layer = pieceLayer;
    cut.parent = transform().parent();
    return cut;
}

void SpriteFracturer::Place(const Cut& cut, int c, int r, Engine::Vec2 centre, float rotation,
                            Engine::Vec2 impactVelocity, Engine::Vec2& at, Engine::Vec2& velocity) const {
    // Centre of the cell measured from the object's centre. With two columns on an object 2 wide,
    // the pieces are 1 wide and stand at -0.5 and 0.5.
    Engine::Vec2 local{(static_cast<float>(c) + 0.5f) * cut.pieceSize.x - cut.objectSize.x * 0.5f,
                       (static_cast<float>(r) + 0.5f) * cut.pieceSize.y - cut.objectSize.y * 0.5f};
    at = centre + Engine::Rotate(local, rotation);
    // Normalising gives pieces off the centre the same burst speed whatever their distance from
    // it; the impact is added on top.
    velocity = impactVelocity + Engine::Rotate(local, rotation).Normalized() * scatterSpeed;
}

void SpriteFracturer::Start() {
    if (!fractured) PreparePieces();
}

void SpriteFracturer::PreparePieces() {
    // A second call replaces the earlier set instead of leaving it in the scene.
    DropPrepared();
    Engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    Cut cut = CutNow();
    Engine::Vec2 centre = transform().position().xy();
    float rotation = transform().rotation();
    float z = transform().position().z;
    prepared.reserve(static_cast<size_t>(cut.cols) * static_cast<size_t>(cut.rows));
    // Room for the released pieces is taken now, so the break can fill the list without allocating
    // while the grid keeps its size.
    pieces.reserve(static_cast<size_t>(cut.cols) * static_cast<size_t>(cut.rows));
    for (int r = 0; r < cut.rows; ++r)
        for (int c = 0; c < cut.cols; ++c) {
            Engine::Vec2 at, velocity;
            // The blow is not known yet, so the impact is zero here; the break overwrites pose and
            // speeds.
            Place(cut, c, r, centre, rotation, {}, at, velocity);
            Engine::Json entry = PieceEntry(name() + "_Piece_" + std::to_string(prepared.size()), cut.layer, at, z,
                                            rotation, velocity, Spin(c, r), cut.pieceSize, *cut.sprite,
                                            cut.sortingLayer, cut.sortingOrder);
            entry["active"] = false;
            Engine::GameObject* go = Engine::SceneLoader::BuildEntry(entry, *scene, cut.parent);
            if (!go) {
                DropPrepared();  // the break builds them, and says why they cannot be
                return;
            }
            prepared.push_back(go);
        }
    // Recorded after the whole grid is built. The two names are copied because the originals may
    // change before the break.
    preparedCut = cut;
    preparedSprite = *cut.sprite;
    preparedName = name();
}

void SpriteFracturer::DropPrepared() {
    for (auto& p : prepared)
        if (Engine::GameObject* go = p.Get(); go && !go->IsDestroying()) Engine::Destroy(go);
    prepared.clear();
}

// Destroys unused pieces; those released by a break have left this list and are not touched here.
void SpriteFracturer::OnDestroy() { DropPrepared(); }

void SpriteFracturer::Fracture(Engine::Vec2 impactVelocity) {
    if (fractured) return;
    // Set before any work, so a repeat call does nothing, and a break before Start keeps Start
    // from preparing pieces.
    fractured = true;
    Cut cut = CutNow();
    if (Engine::SpriteRenderer* picture = GetComponent<Engine::SpriteRenderer>()) picture->SetEnabled(false);
    {
        // The colliders are gathered first and switched off afterwards, so the component list is
        // not being walked while SetEnabled runs.
        Engine::KeptList<Engine::Collider2D*> colliders;
        for (auto& c : gameObject().Components())
            if (auto* collider = dynamic_cast<Engine::Collider2D*>(c.get()); collider && !c->IsDestroying())
                colliders.list.push_back(collider);
        for (Engine::Collider2D* c : colliders.list) c->SetEnabled(false);
    }

    Engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    Engine::Vec2 centre = transform().position().xy();
    float rotation = transform().rotation();
    float z = transform().position().z;
    // The prepared pieces serve when they are all still there, asleep, and cut as the break cuts,
    // and the speeds are ones a body takes as read (a speed a body refuses is built as read).
    bool usePrepared = !prepared.empty() && FitsPrepared(cut) && prepared.size() == static_cast<size_t>(cut.cols * cut.rows);
    // One missing, awake or moved piece rejects the whole set, so prepared and new pieces are not
    // mixed.
    for (auto& p : prepared) {
        Engine::GameObject* go = p.Get();
        usePrepared = usePrepared && go && !go->IsDestroying() && !go->activeSelf() &&
                      go->transform().parent() == cut.parent && go->GetComponent<Engine::Rigidbody2D>();
    }
    // A trial run over all the speeds before any piece is touched, because the choice between the
    // two paths has to be made for the whole grid.
    for (int r = 0; r < cut.rows && usePrepared; ++r)
        for (int c = 0; c < cut.cols && usePrepared; ++c) {
            Engine::Vec2 at, velocity;
            Place(cut, c, r, centre, rotation, impactVelocity, at, velocity);
            usePrepared = Engine::PhysicsInternal::SaneSpeed(velocity.x) && Engine::PhysicsInternal::SaneSpeed(velocity.y);
        }
    if (!usePrepared) DropPrepared();
    pieces.clear();
    size_t k = 0;
    // k counts row by row, the order PreparePieces used, so prepared[k] is piece (c, r): with two
    // columns, (1, 1) is entry 3.
    for (int r = 0; r < cut.rows; ++r)
        for (int c = 0; c < cut.cols; ++c, ++k) {
            Engine::Vec2 at, velocity;
            Place(cut, c, r, centre, rotation, impactVelocity, at, velocity);
            if (usePrepared) {
                // What building it here would set, in the same order: pose, speeds, then its
                // lifecycle (body, fixtures, picture) as it switches on.
                Engine::GameObject* go = prepared[k].Get();
                go->transform().SetLocalPosition({at.x, at.y, z});
                go->transform().SetLocalRotation(rotation);
                auto* body = go->GetComponent<Engine::Rigidbody2D>();
                body->SetVelocity(velocity);
                body->SetAngularVelocity(static_cast<float>(Spin(c, r)));
                go->SetActive(true);
                pieces.push_back(go);
                continue;
            }
            // Numbered by the pieces built so far, so one that fails to build leaves no gap in the
            // names.
            Engine::Json entry = PieceEntry(name() + "_Piece_" + std::to_string(pieces.size()), cut.layer, at, z,
                                            rotation, velocity, Spin(c, r), cut.pieceSize, *cut.sprite,
                                            cut.sortingLayer, cut.sortingOrder);
            if (Engine::GameObject* go = Engine::SceneLoader::BuildEntry(entry, *scene, cut.parent))
                pieces.push_back(go);
        }
    // The objects now belong to pieces; leaving them here would let OnDestroy destroy them with
    // this object.
    prepared.clear();
    if (pieceLifetime > 0) StartRoutine(RemovePieces());
}

Engine::Routine SpriteFracturer::RemovePieces() {
    co_await Engine::WaitForSeconds(pieceLifetime);
    // Pieces destroyed earlier by something else give null here and are passed over.
    for (auto& p : pieces)
        if (Engine::GameObject* go = p.Get()) Engine::Destroy(go);
    pieces.clear();
}

}  // namespace Vintrel
