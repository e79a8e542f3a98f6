#pragma once
/// A water surface that ripples: the top edge of the water's shape is a row of springs (one spring
/// point object each, under `wavePoints`) that bodies falling in push down and that pass the
/// disturbance to their neighbours. The water's trigger also shows a bubble effect where a body
/// enters and plays a splash.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Engine {
class AudioSource;
class SpriteShapeRenderer;
}  // namespace Engine

namespace Vintrel {

class WaterSpring;

class WaterShapeController : public Engine::Component {
public:
    /// Fixed points of the shape on each side of the surface.
    int CorsnersCount = 2;
    Engine::Ref<Engine::SpriteShapeRenderer> spriteShapeController;
    Engine::Prefab wavePointPref;
    Engine::Ref<Engine::GameObject> wavePoints;
    /// Points inserted into the surface between its two top corners.
    int WavesCount = 6;
    std::vector<Engine::Ref<WaterSpring>> springs;
    float springStiffness = 0.1f;
    float dampening = 0.03f;
    float spread = 0.006f;
    std::vector<Engine::AudioClipPtr> waterSounds;
    Engine::Ref<Engine::AudioSource> waterSource;
    /// Bubble effects, inactive while free; each switches itself off when it has finished.
    std::vector<Engine::Ref<Engine::GameObject>> bubbleParticlesPool;

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Rebuilds the surface points and their springs from the shape's fixed points.
    void SetWaves();
    /// Spring points built when the level starts, inactive, for the surface's first build.
    const std::vector<Engine::Ref<Engine::GameObject>>& PreparedPoints() const { return preparedPoints; }

private:
    Engine::Routine CreateWaves();
    Engine::Routine DestroyNextFrame(Engine::Ref<Engine::GameObject> point);
    /// The springs found this step (null where one is gone), kept so a step allocates nothing.
    std::vector<WaterSpring*> live;
    /// Builds the first surface's spring points ahead, inactive, and makes the lists' room: the
    /// surface's build then only switches them on, as instantiating them there would.
    void PreparePoints();
    void DropPreparedPoints();
    std::vector<Engine::Ref<Engine::GameObject>> preparedPoints;
    Engine::Prefab preparedFrom;
};

}  // namespace Vintrel
