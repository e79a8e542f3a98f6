#pragma once
/// Sways one point of this object's sprite shape round a small ellipse (a hanging vine's tip,
/// a banner's corner) and hangs an optional ornament at the swaying point.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class SpriteShapeRenderer;
}

namespace Vintrel {

class SpriteShapeSwing : public Engine::Component {
public:
    /// Hung at the swaying point when set.
    Engine::Prefab m_Prefab;
    /// The ornament's offset from the point.
    Engine::Vec3 offset{};
    /// The spline point that sways.
    int index = 1;
    /// Radians per second.
    float speed = 2;
    /// The shape whose spline sways (this object's).
    Engine::Ref<Engine::SpriteShapeRenderer> splineshape;
    /// Half-axes of the sway.
    Engine::Vec3 Radius{0.2f, 0.02f, 0};
    /// The point's rest position.
    Engine::Vec3 pointPosition{};
    /// The ornament made from m_Prefab.
    Engine::Ref<Engine::GameObject> go;

    void Start() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
