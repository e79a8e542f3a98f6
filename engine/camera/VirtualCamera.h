#pragma once
/// A follow rig that drives the real camera: tracks a target with damping and a dead zone,
/// adds Perlin-noise shake scaled by two gains (0 is still), and stays inside a confiner.
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera;
class CameraConfiner2D;

class VirtualCamera : public Component {
public:
    /// What the view follows; none leaves the camera where it is.
    Ref<Transform> Follow;
    /// The camera this rig moves; the main camera when empty.
    Ref<Camera> output;
    /// Orthographic size given to the camera; 0 keeps the camera's own.
    float lensOrthographicSize = 0;
    /// Seconds to close most of the gap on each axis (0 snaps).
    Vec2 damping{0.4f, 0.4f};
    /// Half-size of the dead zone as a fraction of the view (the target moves freely inside it).
    Vec2 deadZone{0.05f, 0.1f};
    /// Where the target sits relative to the view centre, world units.
    Vec2 trackedObjectOffset{};
    /// Noise profile: world units and cycles per second at gain 1.
    Vec2 noiseAmplitude{0.3f, 0.3f};
    float noiseFrequency = 8;
    float amplitudeGain = 0;
    float frequencyGain = 0;

    void Start() override;
    void LateUpdate() override;
    void Fields(FieldVisitor& f) override;

    /// Jumps to the target with no damping (after a respawn or a scene start).
    void SnapToTarget();
    /// The tracked point before noise (the view centre the rig wants).
    Vec2 State() const { return state; }

    /// 1D gradient noise in [-1, 1], smooth and repeatable.
    static float Perlin(float x, int channel);

private:
    Camera* OutputCamera() const;
    Vec2 Desired(Vec2 from) const;
    CameraConfiner2D* Confiner();
    Vec2 state{};
    // The confiner found on this object, looked for again once a component was added or any
    // object freed, or it started dying.
    CameraConfiner2D* confiner = nullptr;
    size_t confinerComponents = 0;
    uint64_t confinerFreed = 0;
    bool confinerKnown = false;
    bool hasState = false;
    double noiseTime = 0;
};

}  // namespace Engine
