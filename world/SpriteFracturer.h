#pragma once
/// Breaks this object's picture into loose pieces: the object's own picture and colliders go, and
/// a grid of small bodies, each showing a chip of rock, flies apart from where it stood. The
/// pieces live on `pieceLayer` and vanish after `pieceLifetime` seconds of game time.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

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

    /// Replaces the object's picture with its pieces. `impactVelocity` is added to the pieces'
    /// outward speed, so they follow the blow.
    void Fracture(Engine::Vec2 impactVelocity = {});
    bool Fractured() const { return fractured; }

private:
    Engine::Routine RemovePieces();
    bool fractured = false;
};

}  // namespace Vintrel
