#pragma once
/// Moves the points of a sprite shape's spline onto a row of objects each physics step (a rope or
/// banner strung between bodies).
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class SpriteShapeRenderer;
}

namespace Vintrel {

class PointsToSpline : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Transform>> points;
    Engine::Ref<Engine::SpriteShapeRenderer> spriteShapeController;
    /// Not used.
    float tangentMultiplier = 0.5f;

    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;
};

/// Keeps this object under another one sideways: its x follows, its y and z stay.
class FollowObject : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> objectToFollow;

    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
