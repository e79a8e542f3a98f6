/*
 * Ties the follow camera to the climber, the screen edges and the shake effect. Awake finds the
 * camera parts and subscribes to the spawn and orientation events; Start fits the walls and then
 * announces the rig. From there it is driven by events: a spawn sets the follow target, and an
 * orientation change refits the walls. A shake is a routine that raises the camera's gains and
 * puts them back to zero.
 */
#include "world/SmoothFollow2D.h"

#include "core/MotionPreference.h"
#include "engine/camera/CameraConfiner2D.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
#include "gameplay/PlayerHandController.h"
#include "ui/OrientationListener.h"

namespace Vintrel {
namespace {
const Engine::Registrar<SmoothFollow2D> registrar("SmoothFollow2D");
const bool resetHook = Engine::TestHooks::Add([] { SmoothFollow2D::OnCameraInitialized.Reset(); });
}  // namespace

void SmoothFollow2D::Fields(Engine::FieldVisitor& f) {
    f("leftWall", leftWall);
    f("rightWall", rightWall);
    f("topWall", topWall);
    f("virtualCamera", virtualCamera);
    f("followPlayer", followPlayer);
}

void SmoothFollow2D::Awake() {
    cam = Engine::Camera::main();
    confiner = gameObject().GetComponent<Engine::CameraConfiner2D>();
    if (!virtualCamera) virtualCamera = gameObject().GetComponent<Engine::VirtualCamera>();
    spawned = PlayerHandController::OnPlayerSpawned.Subscribe(
        [this](PlayerHandController* c) { PlayerHandController_OnPlayerSpawned(c); });
    SetGains(0);
    orientation = OrientationListener::Subscribe([this](bool l) { OrientationListener_OnOrientationChange(l); });
    // Set last, so an orientation callback arriving before this point does not refit the walls.
    initialized = true;
}

void SmoothFollow2D::Start() {
    if (leftWall && rightWall) {
        leftWall->SetEnabled(false);
        rightWall->SetEnabled(false);
    }
    ResetColliders();
    initialized = true;
    // Raised after the walls are fitted, so listeners receive a rig that is already set up.
    OnCameraInitialized.Emit(this);
}

void SmoothFollow2D::OnDestroy() {
    // Both callbacks capture this, so they must be cut off before the object goes.
    spawned.Disconnect();
    orientation.Disconnect();
}

void SmoothFollow2D::PlayerHandController_OnPlayerSpawned(PlayerHandController* controller) {
    if (!followPlayer || !controller || !virtualCamera) return;
    Engine::Transform& root = controller->transform();
    // The camera follows the first child of the controller's object, not its root; with no child
    // the old target stays.
    if (root.childCount() == 0) return;
    virtualCamera->Follow = root.GetChild(0);
    virtualCamera->SnapToTarget();
}

void SmoothFollow2D::OrientationListener_OnOrientationChange(bool) {
    if (initialized) ResetColliders();
}

void SmoothFollow2D::SetConfiner(Engine::PolygonCollider2D* col) {
    // Looks for a confiner again before adding one, so repeated calls reuse the same component.
    if (!confiner) confiner = gameObject().GetComponent<Engine::CameraConfiner2D>();
    if (!confiner) confiner = gameObject().AddComponent<Engine::CameraConfiner2D>();
    confiner->boundingShape2D = col;
}

void SmoothFollow2D::ResetColliders() {
    Engine::Camera* c = cam ? cam.Get() : Engine::Camera::main();
    if (!c) return;
    float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    // Screen y grows downwards here: the bottom edge is y = h, the top edge y = 0.
    auto world = [c](float x, float y) { return c->ScreenToWorldPoint(Engine::Vec3{x, y, 0}).xy(); };
    Engine::Vec2 pos = transform().position().xy();
    // Top right corner minus bottom left corner, so both parts come out positive.
    Engine::Vec2 view = world(w, 0) - world(0, h);  // full view width and height
    if (leftWall && rightWall) {
        Engine::Vec2 size{1, 2 * view.y};
        leftWall->SetSize(size);
        // The extra half unit is half the wall's thickness, which puts its inner face on the
        // screen edge. With the object at x = 0 and the left edge at -5, the offset is -5.5 and
        // the unscaled box spans -6 to -5.
        leftWall->SetOffset({world(0, 0).x - (pos.x + 0.5f), 0});
        rightWall->SetSize(size);
        rightWall->SetOffset({world(w, 0).x + (0.5f - pos.x), 0});
        leftWall->SetEnabled(true);
        rightWall->SetEnabled(true);
    }
    if (topWall) {
        topWall->SetSize({2 * view.x, 1});
        // The same half unit upwards: with the top edge at y = 3 and the object at y = 1, the
        // offset is 2.5 and the box spans 3 to 4.
        topWall->SetOffset({0, world(0, 0).y + (0.5f - pos.y)});
        topWall->SetEnabled(true);
    }
}

void SmoothFollow2D::SetGains(float gain) {
    if (!virtualCamera) return;
    virtualCamera->amplitudeGain = gain;
    virtualCamera->frequencyGain = gain;
}

void SmoothFollow2D::ShakeCam(float duration, float magnitude) {
    if (Shaking() || MotionPreference::Reduced()) return;
    cameraShake = StartRoutine(Shake(duration, magnitude));
}

Engine::Routine SmoothFollow2D::Shake(float duration, float magnitude) {
    SetGains(magnitude);
    co_await Engine::WaitForSeconds(duration);
    SetGains(0);
    // Drops the handle so that Shaking() turns false and the next shake can start.
    cameraShake = {};
}

}  // namespace Vintrel
