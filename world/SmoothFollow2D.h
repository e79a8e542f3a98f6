#pragma once
/// Connects the scene's follow rig to the game: hands it the spawned climber, fits invisible walls
/// to the screen edges (refitted when the orientation changes), shakes, and announces itself so
/// the level's boundary can be attached.
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Engine {
class BoxCollider2D;
class Camera;
class CameraConfiner2D;
class PolygonCollider2D;
class VirtualCamera;
}  // namespace Engine

namespace Vintrel {

class PlayerHandController;

class SmoothFollow2D : public Engine::Component {
public:
    Engine::Ref<Engine::BoxCollider2D> leftWall;
    Engine::Ref<Engine::BoxCollider2D> rightWall;
    Engine::Ref<Engine::BoxCollider2D> topWall;
    Engine::Ref<Engine::VirtualCamera> virtualCamera;
    bool followPlayer = true;

    /// Raised on the first frame with the camera that raised it.
    inline static Engine::Event<SmoothFollow2D*> OnCameraInitialized;

    /// Shakes the view; ignored while a shake runs and when the player asked for reduced motion.
    void ShakeCam(float duration, float magnitude);
    void SetConfiner(Engine::PolygonCollider2D* col);
    bool Shaking() const { return cameraShake && IsRoutineRunning(cameraShake); }
    bool initialized = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

    void PlayerHandController_OnPlayerSpawned(PlayerHandController* controller);
    void OrientationListener_OnOrientationChange(bool landscape);

private:
    void ResetColliders();
    void SetGains(float gain);
    Engine::Routine Shake(float duration, float magnitude);

    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<Engine::CameraConfiner2D> confiner;
    Engine::RoutineHandle cameraShake;
    Engine::Connection spawned, orientation;
};

}  // namespace Vintrel
