#pragma once
/// A background layer that follows a share of the camera's movement, so it seems farther away
/// than the play plane; it may repeat sideways, move against the camera, or stick to it.
///
/// It moves in LateUpdate, after the camera has moved: the layer must be created after the
/// camera rig (level backdrops are built once the scene's camera exists).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Vintrel {

class Parallax : public Engine::Component {
public:
    /// Share of the camera's horizontal movement the layer follows (1 moves with the camera).
    float ParallaxEffect = 0;
    /// The same for vertical movement.
    float ParallaxEffectY = 0;
    /// Bias added in the repeat test.
    float padding = 10;
    /// Horizontal reference; shifts by one length when the layer repeats.
    float startPos = 0;
    /// Width of one repetition.
    float length = 0;
    float startPosY = 0;
    Engine::Ref<Engine::Transform> Cam;
    bool isReapting = false;
    /// Moves against the camera on x and keeps its own y.
    bool isReverse = false;
    /// Sticks to the camera at the offset it had on its first frame.
    bool isFollow = false;
    /// Measures horizontal movement from the layer's start instead of from world zero.
    bool other = false;
    /// Repetition width; negative takes the sprite's own world width.
    float manualLength = -1;
    Engine::Vec3 parallaxPosition{};
    Engine::Vec2 offset{};

    void Start() override;
    void LateUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    /// The fields a placement reads, as they were before it ran, and what it left in
    /// parallaxPosition: compared bit for bit (no padding inside).
    struct Inputs {
        float effect, effectY, padding, startPos, length, startPosY;
        Engine::Vec2 offset;
        Engine::Vec3 wrote;
        bool repeating, reverse, follow, other;
    };
    Inputs Now(float startBefore) const;
    void Keep(const Engine::Transform* cam, uint64_t camStamp, uint64_t ownStamp, float startBefore);
    /// The last placement's reads. While the camera's and the layer's world poses keep their
    /// stamps and the fields their bits, placing it again would write the very same values (a
    /// placement that moved the layer or shifted startPos changed what the next one reads).
    bool placedValid = false;
    const Engine::Transform* placedCam = nullptr;
    uint64_t placedCamStamp = 0, placedOwnStamp = 0;
    Inputs placed{};
};

}  // namespace Vintrel
