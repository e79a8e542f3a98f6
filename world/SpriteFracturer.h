#pragma once
/// Breaks this object's picture into loose pieces: the object's own picture and colliders go, and
/// a grid of small bodies, each showing a chip of rock, flies apart from where it stood. The
/// pieces live on `pieceLayer` and vanish after `pieceLifetime` seconds of game time.
///
/// The pieces' objects are built when the level starts, inactive; the break places them, gives
/// them their speeds and switches them on, which is what building them at the break would do.
/// A picture, grid or layer changed since then makes the break build them afresh.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Vintrel {

class SpriteFracturer : public Engine::Component {
public:
    int columns = 2;
    int rows = 2;
    /// Picture of one piece; the object's own picture when empty.
    std::string pieceSprite;
    int pieceLayer = 11;
    /// Pieces burst outwards from the centre at this speed (units per second).
    float scatterSpeed = 1.5f;
    /// Seconds of game time before the pieces are removed; 0 keeps them.
    float pieceLifetime = 6;
    /// The pieces made by the last break.
    std::vector<Engine::Ref<Engine::GameObject>> pieces;

    void Fields(Engine::FieldVisitor& f) override;
    void Start() override;
    void OnDestroy() override;

    /// Replaces the object's picture with its pieces. `impactVelocity` is added to the pieces'
    /// outward speed, so they follow the blow.
    void Fracture(Engine::Vec2 impactVelocity = {});
    bool Fractured() const { return fractured; }

    /// Builds the pieces' objects ahead of the break, inactive (Start does it once).
    void PreparePieces();
    /// The pieces built ahead and not yet used.
    const std::vector<Engine::Ref<Engine::GameObject>>& PreparedPieces() const { return prepared; }

private:
    /// What a piece is made of, as the break works it out; the prepared pieces fit one of these.
    /// The picture's name is pointed at, not copied: a break makes no string.
    struct Cut {
        bool picture = false;
        Engine::Vec2 pieceSize;
        Engine::Vec2 objectSize;  // the picture's size times the object's scale
        const std::string* sprite = nullptr;
        int sortingLayer = 0;
        int sortingOrder = 0;
        int layer = 0;
        int cols = 1, rows = 1;
        Engine::Transform* parent = nullptr;
    };
    bool FitsPrepared(const Cut& cut) const;
    Cut CutNow() const;
    /// Where piece (c, r) of `cut` stands and flies for an object at `centre` turned `rotation`.
    void Place(const Cut& cut, int c, int r, Engine::Vec2 centre, float rotation, Engine::Vec2 impactVelocity,
               Engine::Vec2& at, Engine::Vec2& velocity) const;
    void DropPrepared();
    Engine::Routine RemovePieces();
    bool fractured = false;
    std::vector<Engine::Ref<Engine::GameObject>> prepared;
    Cut preparedCut;
    std::string preparedSprite, preparedName;
};

}  // namespace Vintrel
