#pragma once
/// A designer's aid: copies this object's sprite-shape points (position, tangent mode and both
/// tangents) into another shape, so two shapes can start from the same outline. Nothing calls it
/// during play; a scene event can ("SpriteShapeDuplicator.Duplicate").
#include "engine/core/Component.h"

namespace Engine {
class SpriteShapeRenderer;
}

namespace Vintrel {

class SpriteShapeDuplicator : public Engine::Component {
public:
    /// The shape that receives the points.
    Engine::Ref<Engine::SpriteShapeRenderer> targetShape;

    /// Replaces the target's points with copies of this object's; logs "No target to found"
    /// and changes nothing when no target is set.
    void Duplicate();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
