#pragma once
/// Sets up the climbing test scene: makes the climber from its template, hangs it by the left
/// hand on the starting hold, hands it the input panel and dresses it with a dress code (the
/// scene's own, or "--dress 0,7,12" from the command line). A camera given in `followCamera`
/// follows the climber's height.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Engine {
class Collider2D;
class Camera;
}  // namespace Engine

namespace Vintrel {

class DragInput;
class PlayerHandController;

class ClimbTestSetup : public Engine::Component {
public:
    Engine::Prefab playerPrefab{"templates/Climber.json"};
    Engine::Ref<Engine::Collider2D> startHold;
    Engine::Ref<DragInput> dragInput;
    /// Horizontal distance from the climber's origin to its left hand point.
    float handPadding = 1.22f;
    /// Item ids, comma separated; the command line's --dress wins.
    std::string dressCode;
    bool tutorial = false;
    Engine::Ref<Engine::Camera> followCamera;
    /// Seconds the camera takes to close most of the gap.
    float followTime = 0.35f;
    /// The camera never goes below this height.
    float cameraMinY = 0;

    Engine::Ref<PlayerHandController> player;

    void Start() override;
    void LateUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Makes and hangs the climber now (Start does it once).
    PlayerHandController* Spawn();

private:
    // The follow factor for the last frame time and follow time: both rarely change.
    float followDt = -1, followFor = -1, followFactor = 1;
};

}  // namespace Vintrel
