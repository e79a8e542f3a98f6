/*
 * Coaches the climber during the tutorial in two ways. Each frame Update looks for another hold
 * the free hand could take while the climber swings, and ShowGhost puts a pulsing hand over it or
 * hides it. Separately, the first miss seen in the tutorial brings up a tip. Both go through
 * TutorialClimber, so outside the tutorial nothing is cued.
 */
#include "gameplay/TutorialCoach.h"

#include <cmath>

#include "core/MotionPreference.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "gameplay/ClimbJuice.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "ui/TipsManager.h"

namespace Vintrel {

namespace {
const Engine::Registrar<TutorialCoach> registrar("TutorialCoach");
constexpr float PulseAmount = 0.12f;
// The holds' depth band, as the climber searches it.
constexpr float HoldMinDepth = 0;
constexpr float HoldMaxDepth = 3;
}  // namespace

void TutorialCoach::Fields(Engine::FieldVisitor& f) {
    f("levelManager", levelManager);
    f("ghostHand", ghostHand);
    f("missTip", missTip);
    f("pulseRate", pulseRate);
}

void TutorialCoach::Awake() {
    // The callback captures this, so the connection has to be cut in OnDestroy.
    missConnection = ClimbJuice::OnMissSeen.Subscribe([this](Engine::Vec2) {
        // The flag is set after this test, so misses outside the tutorial do not use up the tip.
        if (missExplained || !TutorialClimber()) return;
        missExplained = true;
        if (TipsManager::Instance) TipsManager::Instance->ShowTip(missTip, false);
    });
    if (Engine::GameObject* ghost = ghostHand.Get()) ghost->SetActive(false);
}

void TutorialCoach::OnDestroy() { missConnection.Disconnect(); }

Engine::Collider2D* TutorialCoach::Cued() const { return cued.Get(); }

PlayerHandController* TutorialCoach::TutorialClimber() const {
    LevelManager* manager = levelManager.Get();
    PlayerHandController* climber = manager ? manager->player.Get() : nullptr;
    return climber && climber->isTutorial && climber->isActive ? climber : nullptr;
}

Engine::Collider2D* TutorialCoach::HoldInReach(const PlayerHandController& climber) const {
    Engine::Transform* hand = (climber.isRightTurn ? climber.hingePositionR : climber.hingePositionL).Get();
    Engine::HingeJoint2D* holding = (climber.isRightTurn ? climber.hingeL : climber.hingeR).Get();
    if (!hand) return nullptr;
    // With nothing hung from this is null, and colliders without a body are then passed over too,
    // which the climber's Grab would treat as a miss.
    Engine::Rigidbody2D* hanging = holding && holding->enabled() ? holding->connectedBody() : nullptr;
    for (Engine::Collider2D* c : Engine::Physics2D::OverlapCircleAll(hand->position().xy(), climber.grabRadius,
                                                                     climber.climbableMask, HoldMinDepth, HoldMaxDepth))
        if (c->attachedRigidbody() != hanging && !c->CompareTag("Trigger")) return c;
    return nullptr;
}

void TutorialCoach::ShowGhost(Engine::Collider2D* hold) {
    Engine::GameObject* ghost = ghostHand.Get();
    // A cue counts only when the hold changes; losing reach clears it, so coming back to the same
    // hold counts again.
    if (hold != cued.Get()) {
        cued = hold;
        if (hold) {
            ++cuesShown;
            if (Engine::Trace::Active())
                Engine::Trace::Write("coach", {{"cue", "let_go"}, {"hold", hold->gameObject().name}});
        }
    }
    if (!ghost) return;
    if (!hold) {
        if (ghost->activeSelf()) ghost->SetActive(false);
        return;
    }
    Engine::Vec3 at = hold->transform().position();
    ghost->transform().SetPosition(Engine::Vec3(at.x, at.y, ghost->transform().position().z));
    if (!ghost->activeSelf()) ghost->SetActive(true);
    float scale = 1;
    if (!MotionPreference::Reduced()) {
        // The phase counts cycles in unscaled time, so slow motion does not slow the pulse. At
        // 0.25 the sine is 1 and the scale 1.12; at 0.75 the scale is 0.88.
        pulse += Engine::Time().UnscaledDeltaTime() * pulseRate;
        scale = 1 + PulseAmount * std::sin(pulse * 6.2831853f);
    }
    ghost->transform().SetLocalScale(Engine::Vec3(scale, scale, 1));
}

void TutorialCoach::Update() {
    PlayerHandController* climber = TutorialClimber();
    bool swinging = climber && climber->isDragging && !climber->isFreeFalling;
    ShowGhost(swinging ? HoldInReach(*climber) : nullptr);
}

}  // namespace Vintrel
