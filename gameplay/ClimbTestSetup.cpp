/*
 * Spawns a climber for a test scene, hangs it on a hold, dresses it, and eases a camera after its
 * height. Start calls Spawn unless a player is already set, and Spawn stores the climber that
 * LateUpdate then follows. The camera part does nothing until a camera, a climber and its body are
 * all present.
 */
#include "gameplay/ClimbTestSetup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "shop/WardrobeHandler.h"

namespace Vintrel {

namespace {
const Engine::Registrar<ClimbTestSetup> registrar("ClimbTestSetup");
const bool dressOption =
    Engine::AddGameOption("dress", "IDS", "dress the test climber with these wardrobe item ids (\"0,7,12\")");
}  // namespace

void ClimbTestSetup::Fields(Engine::FieldVisitor& f) {
    f("playerPrefab", playerPrefab);
    f("startHold", startHold);
    f("dragInput", dragInput);
    f("handPadding", handPadding);
    f("dressCode", dressCode);
    f("tutorial", tutorial);
    f("followCamera", followCamera);
    f("followTime", followTime);
    f("cameraMinY", cameraMinY);
}

void ClimbTestSetup::Start() {
    if (!player) Spawn();
}

PlayerHandController* ClimbTestSetup::Spawn() {
    Engine::GameObject* go = Engine::Instantiate(playerPrefab);
    PlayerHandController* climber = go ? go->GetComponent<PlayerHandController>() : nullptr;
    // A failed instantiation and a template lacking the component both end here, leaving player
    // unchanged.
    if (!climber) {
        Engine::Console::Error("the climber template " + playerPrefab.path + " has no PlayerHandController");
        return nullptr;
    }
    if (Engine::Collider2D* hold = startHold.Get()) {
        Engine::Vec3 at = hold->transform().position();
        // The origin goes to the right of the hold so that the left hand meets it: a hold at x 3
        // puts the climber at 4.22.
        go->transform().SetPosition(Engine::Vec3{at.x + handPadding, at.y, 0});
    }
    player = climber;
    climber->Init(dragInput.Get(), {}, tutorial);
    if (Engine::Collider2D* hold = startHold.Get()) climber->GrabThis(hold);
    std::string code = Engine::GameOption("dress");
    // With no option given the scene's code applies; if that is empty too, DressCode is not
    // called.
    if (code.empty()) code = dressCode;
    if (!code.empty())
        if (WardrobeHandler* w = climber->wardrobeHandler.Get()) w->DressCode(code);
    return climber;
}

void ClimbTestSetup::LateUpdate() {
    Engine::Camera* cam = followCamera.Get();
    PlayerHandController* climber = player.Get();
    if (!cam || !climber || !climber->bodyRb) return;
    Engine::Transform& t = cam->transform();
    Engine::Vec3 pos = t.position();
    // The floor limits the target, not the camera, so a camera that starts below it glides up.
    float target = std::max(cameraMinY, climber->bodyRb->position().y);
    float dt = Engine::Time().DeltaTime();
    // The exponential is worked out again only when an input changes; followDt starts at -1, which
    // forces it on the first frame.
    if (dt != followDt || followTime != followFor) {
        followDt = dt;
        followFor = followTime;
        // Over followTime the gap shrinks to e^-3, about 5%, whatever the frame rate, since the
        // remainders of successive frames multiply. A followTime of 0 or less snaps to the target.
        followFactor = followTime > 0 ? 1.0f - std::exp(-3.0f * dt / followTime) : 1.0f;
    }
    float k = followFactor;
    pos.y += (target - pos.y) * k;
    t.SetPosition(pos);
}

}  // namespace Vintrel
