// The hand of the climber: which hand searches, grabbing plain and slippery holds, misses.
#include <algorithm>
#include <cmath>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FrictionJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/Climbable.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/Trigger.h"

namespace Vintrel {

namespace {
constexpr int HoldLayer = 6;
// Both hold queries search this depth band. TutorialCoach repeats the same two numbers and has to
// change with them, or its ghost would cue holds the hand cannot find.
constexpr float HoldMinDepth = 0;
constexpr float HoldMaxDepth = 3;
constexpr float SlideOffSeconds = 0.2f;
/// How far inside a hold's outline a hand closes, so the fingers overlap the picture.
constexpr float GripInset = 0.06f;
}  // namespace

Engine::Vec3 PlayerHandController::GetLastHandPosition() const {
    Engine::Transform* t = (isRightTurn ? hingePositionR : hingePositionL).Get();
    return t ? t->position() : Engine::Vec3{};
}

Engine::Collider2D* PlayerHandController::SearchAt(bool rightHand) {
    Engine::Transform* hand = (rightHand ? hingePositionR : hingePositionL).Get();
    Engine::Transform* marker = (rightHand ? actualRight : actualLeft).Get();
    Engine::Transform* otherMarker = (rightHand ? actualLeft : actualRight).Get();
    if (!hand) return nullptr;
    Engine::Vec3 p = hand->position();
    // All searches share one flash counter, so this search makes the other ring's pending timer
    // stale and that timer will no longer hide it. It has to be hidden here, or it would stay lit.
    if (otherMarker) otherMarker->gameObject().SetActive(false);
    FlashSearchMarker(marker, p);
    return Engine::Physics2D::OverlapCircle(p.xy(), grabRadius, climbableMask, HoldMinDepth, HoldMaxDepth);
}

void PlayerHandController::FlashSearchMarker(Engine::Transform* marker, Engine::Vec3 at) {
    if (!marker) return;
    marker->SetPosition(at);
    marker->gameObject().SetActive(true);
    int flash = ++searchFlash;
    searchFlashed = marker;
    // Real time: the ring goes even while a miss slows the game down. The timer keeps only what
    // fits the callback's own room (no heap block a search); its ring is the latest one whenever
    // it is still the latest search.
    StaticFunctions::DelayExecute(
        this,
        [this, flash] {
            if (flash != searchFlash) return;
            if (Engine::Transform* shown = searchFlashed.Get()) shown->gameObject().SetActive(false);
        },
        searchMarkerSeconds, true);
}

Engine::Collider2D* PlayerHandController::HoldInReach() const {
    Engine::Transform* hand = (isRightTurn ? hingePositionR : hingePositionL).Get();
    Engine::HingeJoint2D* other = (isRightTurn ? hingeL : hingeR).Get();
    if (!hand) return nullptr;
    Engine::Rigidbody2D* hanging = other ? other->connectedBody() : nullptr;
    // Asked every frame while dragging: the query passes over the hold hung from (and the bar
    // slid on) before testing it, and stops at the first other hold in reach.
    return Engine::Physics2D::OverlapCircleFirstExcept(hand->position().xy(), grabRadius, hanging, slipHold.Get(),
                                                       climbableMask, HoldMinDepth, HoldMaxDepth);
}

void PlayerHandController::TraceReach() {
    if (!Engine::Trace::Active()) return;
    Engine::Collider2D* found = HoldInReach();
    // One record is written per change of hold. Losing reach stores null without a record, so
    // coming back to the same hold is written again.
    if (found == reachTraced.Get()) return;
    reachTraced = found;
    if (found) Engine::Trace::Write("reach", {{"hold", found->gameObject().name}});
}

void PlayerHandController::UpdateGrabHighlight(Engine::Collider2D* hold) {
    Engine::Transform* ring = grabHighlight.Get();
    if (!ring) return;
    bool show = hold && isDragging && isActive;
    if (show) {
        Engine::Vec2 lo, hi;
        hold->Bounds(lo, hi);
        ring->SetPosition(Engine::Vec3((lo + hi) * 0.5f, ring->position().z));
    }
    if (ring->gameObject().activeSelf() != show) ring->gameObject().SetActive(show);
}

void PlayerHandController::UpdateTrails() {
    auto update = [this](const Engine::Ref<Engine::TrailRenderer>& trail, const Engine::Ref<Engine::Rigidbody2D>& arm,
                         const Engine::Ref<Engine::Transform>& hand) {
        Engine::TrailRenderer* t = trail.Get();
        if (!t) return;
        bool fast = false;
        // The speed is taken at the hand, so an arm that only rotates counts as moving too. An
        // inactive climber or a missing arm or hand leaves the trail off.
        if (isActive && arm && hand) fast = arm->GetPointVelocity(hand->position().xy()).Length() > trailSpeed;
        t->emitting = fast;
    };
    update(swingTrailL, rbL, hingePositionL);
    update(swingTrailR, rbR, hingePositionR);
}

// Normally only the hand whose turn it is searches. In free fall both may: the right goes first,
// the left only if the right found nothing, and the one that finds something takes the turn,
// because Grab grips with whichever hand isRightTurn names.
void PlayerHandController::CheckAndGrab() {
    Engine::Collider2D* result = nullptr;
    if (isRightTurn || isFreeFalling) {
        result = SearchAt(true);
        if (isFreeFalling && result) isRightTurn = true;
    }
    if (!result && (!isRightTurn || isFreeFalling)) {
        result = SearchAt(false);
        if (isFreeFalling && result) isRightTurn = false;
    }
    // A collider with this tag and a Trigger component is only activated: no grip and no miss
    // follow. One with the tag alone goes on to Grab like an ordinary hold.
    if (result && result->CompareTag("Trigger"))
        if (Trigger* t = result->GetComponent<Trigger>()) {
            trigger = t;
            t->ActivateTrigger();
            return;
        }
    Grab(result);
}

void PlayerHandController::GrabThis(Engine::Collider2D* collider2D, bool rightHand) {
    isRightTurn = rightHand;
    Grab(collider2D);
}

void PlayerHandController::DetachHand() { FreeFall(true); }

void PlayerHandController::RaiseGrip(Engine::Collider2D* hold, Engine::Vec2 point, bool success) {
    if (Engine::Trace::Active()) {  // the record is built only for a trace being written
        Engine::Json hit = hold ? Engine::Json(hold->gameObject().name) : Engine::Json(nullptr);
        Engine::Trace::Write("grip", {{"success", success}, {"hold", hit}, {"x", point.x}, {"y", point.y}});
    }
    OnGrip.Emit(hold, point, success);
}

Engine::Vec2 PlayerHandController::GripPoint(const Engine::Collider2D& hold, Engine::Vec2 handPoint) {
    if (hold.Distance(handPoint) <= 0) return handPoint;
    Engine::Vec2 centre = hold.transform().position().xy();
    // The search needs a point inside the shape. The pivot may lie outside, so the middle of the
    // bounds is tried next; if that is outside as well, as it can be in a hook, the hand point is
    // returned unchanged.
    if (hold.Distance(centre) > 0) {
        Engine::Vec2 lo, hi;
        hold.Bounds(lo, hi);
        centre = (lo + hi) * 0.5f;
        if (hold.Distance(centre) > 0) return handPoint;
    }
    // The outline lies between the hand (outside) and the centre (inside).
    Engine::Vec2 outside = handPoint, inside = centre;
    // Sixteen halvings shrink the gap between the two points 65536 times, so a hand 1 unit from
    // the centre ends within about 0.00002 of the outline, with inside still on the hold.
    for (int i = 0; i < 16; ++i) {
        Engine::Vec2 mid = (outside + inside) * 0.5f;
        (hold.Distance(mid) > 0 ? outside : inside) = mid;
    }
    Engine::Vec2 towards = centre - inside;
    float room = towards.Length();
    // With 0.5 of room left the factor is 0.06 / 0.5 = 0.12, which moves the point 0.06 inwards.
    // With 0.06 or less the centre is used, so the point does not overshoot it and a room of 0 is
    // not divided by.
    return room > GripInset ? inside + towards * (GripInset / room) : centre;
}

Engine::Vec2 PlayerHandController::AwayFromBarEnds(const Engine::Collider2D& bar, Engine::Vec2 point) const {
    const auto* capsule = dynamic_cast<const Engine::CapsuleCollider2D*>(&bar);
    if (!capsule || slipGripMargin <= 0) return point;
    bool upright = capsule->direction() == Engine::CapsuleDirection2D::Vertical;
    // A bar 4 long with a margin of 0.5 gives half = 1.5, so a grip at 1.9 along it moves to 1.5.
    // A bar shorter than twice the margin gives 0 and is gripped in the middle; the max also keeps
    // the bounds of std::clamp in order, which it requires.
    float half = std::max(0.0f, (upright ? capsule->size().y : capsule->size().x) * 0.5f - slipGripMargin);
    const Engine::Transform& t = bar.transform();
    Engine::Vec2 local = t.InverseTransformPoint(point);
    float& along = upright ? local.y : local.x;
    along = std::clamp(along, -half, half);
    return t.TransformPoint(local);
}

void PlayerHandController::PinHand(Engine::HingeJoint2D& hinge, Engine::Rigidbody2D& target, Engine::Vec2 worldPoint) {
    // The hand closes on the given point of the target, so the arm pulls it there.
    hinge.SetAutoConfigureConnectedAnchor(false);
    // The anchor is stored in the target's own space, so the pin moves and turns with the target.
    hinge.SetConnectedAnchor(target.transform().InverseTransformPoint(worldPoint));
    hinge.SetConnectedBody(&target);
    hinge.SetEnabled(true);
}

// Grips with the hand isRightTurn names on entry and then passes the turn to the other one, so the
// lines that pick a hand have to run before the flip near the end.
void PlayerHandController::Grab(Engine::Collider2D* result) {
    Engine::Rigidbody2D* holdBody = result ? result->GetComponent<Engine::Rigidbody2D>() : nullptr;
    // One test covers a null result and a collider without a body to pin to; both count as a miss.
    if (!holdBody) {
        MissedGrip();
        return;
    }
    if (Trigger* t = result->GetComponent<Trigger>()) {
        trigger = t;
        t->ActivateTrigger();
    }
    PlaySound(gripSound);
    if (Engine::Rigidbody2D* body = bodyRb.Get()) body->SetGravityScale(bodyAirGravity);

    Engine::Vec3 p = GetLastHandPosition();
    RaiseGrip(result, p.xy(), true);
    if (Engine::ParticleSystem* dust = gripDust.Get()) {
        dust->transform().SetPosition(p);
        dust->Play();
    }

    Engine::Vec2 gripAt = GripPoint(*result, p.xy());
    // A plain hold is pinned directly. On a slippery one the hand is pinned to the slider body,
    // which the friction joint ties to the hold; without a slider the hold itself stays the
    // target.
    Engine::Rigidbody2D* pinTarget = holdBody;
    if (Climbable* climbable = result->GetComponent<Climbable>()) {
        gripAt = AwayFromBarEnds(*result, gripAt);
        isSlipping = true;
        slipHold = result;
        if (Engine::Rigidbody2D* slider = frictionJointRb.Get())
            previousFrictionJointPos = slider->transform().position();
        if (Engine::Rigidbody2D* slider = AttachFrictionJoint(holdBody, Engine::Vec3(gripAt, p.z), *climbable))
            pinTarget = slider;
    } else {
        isSlipping = false;
        slipHold.Reset();
        SetSlidingBodyVisible(false);
    }

    forceMultiplier = 1;
    if (groundModeOn) {
        if (Engine::Rigidbody2D* body = bodyRb.Get()) body->SetGravityScale(bodyAirGravity);
        groundModeOn = false;
        SetLimbSprings(airSpringConstant, airSpringTorque);
    }

    Engine::HingeJoint2D* holding = (isRightTurn ? hingeR : hingeL).Get();
    Engine::HingeJoint2D* releasing = (isRightTurn ? hingeL : hingeR).Get();
    ShowHands(!isRightTurn, isRightTurn);
    if (holding) PinHand(*holding, *pinTarget, gripAt);
    // The body is cleared as well as the hinge disabled, because HoldInReach takes a hinge's
    // connected body for the hold hung from without asking whether the hinge is enabled.
    if (releasing) {
        releasing->SetConnectedBody(nullptr);
        releasing->SetEnabled(false);
    }

    isFreeFalling = false;
    // Kept because the next line flips the turn. After a right-hand grip isRightTurn is false, the
    // current limb and force point are the left ones and the previous ones are the right.
    bool grabbedWithRight = isRightTurn;
    isRightTurn = !isRightTurn;
    currentLimb = grabbedWithRight ? rbL : rbR;
    previousLimb = grabbedWithRight ? rbR : rbL;
    currentForcePos = grabbedWithRight ? hingePositionL : hingePositionR;
    previousForcePos = grabbedWithRight ? hingePositionR : hingePositionL;
}

// A failed search during free fall or in the tutorial raises no grip event, but FreeFall is called
// in either case.
void PlayerHandController::MissedGrip() {
    if (!isFreeFalling && !isTutorial) RaiseGrip(nullptr, GetLastHandPosition().xy(), false);
    FreeFall(true);
}

Engine::Rigidbody2D* PlayerHandController::AttachFrictionJoint(Engine::Rigidbody2D* rbRock,
                                                               Engine::Vec3 lastHandPosition,
                                                               const Climbable& climbable) {
    Engine::Rigidbody2D* slider = frictionJointRb.Get();
    if (!slider) return nullptr;
    slider->transform().SetPosition(lastHandPosition);
    if (Engine::FrictionJoint2D* joint = frictionJoint.Get()) {
        joint->SetConnectedBody(rbRock);
        climbable.ConfigureFriction(*joint);
    }
    SetSlidingBodyVisible(true);
    return slider;
}

void PlayerHandController::OnSlidingSensed(bool entering, Engine::GameObject* other) {
    if (!other || other->layer() != HoldLayer) return;
    Engine::Collider2D* hold = other->GetComponent<Engine::Collider2D>();
    if (entering) {
        // The hold the hand already slides on is not a new one.
        if (!hold || hold == slipHold.Get()) return;
        // The last grip already passed the turn on, so it is flipped back to let the same hand
        // take the new hold. Sliding with the right hand, isRightTurn is false here, becomes true
        // for Grab, and Grab ends by making it false again.
        isRightTurn = !isRightTurn;
        Grab(hold);
        return;
    }
    // The state is read when the delay ends, not when contact is lost. A climber who has gripped a
    // plain hold by then is no longer slipping, one who slid on to another bar is tested against
    // that bar, and only one still off it falls. A missing sensor or hold counts as off.
    StaticFunctions::DelayExecute(
        this,
        [this] {
            // Still slipping, and off the end of the hold it slides on.
            Engine::Collider2D* sensor =
                frictionJointRb ? frictionJointRb->GetComponent<Engine::Collider2D>() : nullptr;
            Engine::Collider2D* on = slipHold.Get();
            bool stillOn = sensor && on && sensor->IsTouching(*on);
            if (isSlipping && !stillOn) MissedGrip();
        },
        SlideOffSeconds, false);
}

}  // namespace Vintrel
