#pragma once
/// One spring point of a water surface: it bobs about its rest height, pushes its point of the
/// water shape's spline along, and takes a kick from bodies that fall through it.
#include "engine/core/Component.h"

namespace Engine {
class SpriteShapeRenderer;
}

namespace Vintrel {

class WaterSpring : public Engine::Component {
public:
    /// Vertical speed, world units per physics step.
    float velocity = 0;
    float force = 0;
    /// Local y at the start of the current step.
    float height = 0;
    float target_height = 0;
    Engine::Ref<Engine::SpriteShapeRenderer> spriteShapeController;
    int waveIndex = 0;
    /// Divides the vertical speed of a body falling in.
    float resistance = 40;

    void Init(Engine::SpriteShapeRenderer* ssc);
    /// One spring step (no time factor: one call per physics step).
    void WaveSpringUpdate(float springStiffness, float dampening);
    /// The shape's point follows the spring's height.
    void WavePointUpdate();
    /// Still at its rest height `level` with no speed, and its shape's point there too: a step
    /// would move nothing (it would only work out a zero force).
    bool AtRest(float level) const;

    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
