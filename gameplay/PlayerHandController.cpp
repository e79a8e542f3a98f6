/*
 * Turns finger drags into forces on a ragdoll's arms and moves it between hanging, free fall,
 * ground and water. Awake leaves the climber inactive until Init hands it a DragInput. From then
 * on Update polls that input and stores the drag's direction and speed, while FixedUpdate consumes
 * the input's one-shot flags and pushes the arm bodies. Releasing a drag leads to CheckAndGrab,
 * and FreeFall undoes both hand hinges. The collision sensors set isInWater, notOnGround and once,
 * which steer animation, dust, lift and whether a landing is handled again.
 */
#include "gameplay/PlayerHandController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FrictionJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/Animator.h"
#include "gameplay/Balance.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/DragInput.h"
#include "shop/WardrobeHandler.h"

namespace Vintrel {

namespace {
const Engine::Registrar<PlayerHandController> registrar("PlayerHandController");
// Both events are static and outlive any single climber, so without this reset subscribers from
// one test would still be called in the next.
const bool resetHook = Engine::TestHooks::Add([] {
    PlayerHandController::OnPlayerSpawned.Reset();
    PlayerHandController::OnGrip.Reset();
});
constexpr float SlipSoundSpacing = 0.2f;
constexpr float DustPerDragUnit = 20;

void SetGravity(const Engine::Ref<Engine::Rigidbody2D>& rb, float scale) {
    if (Engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(scale);
}
void Show(const Engine::Ref<Engine::GameObject>& go, bool visible) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(visible);
}
void Show(const Engine::Ref<Engine::Transform>& t, bool visible) {
    if (Engine::Transform* tr = t.Get()) tr->gameObject().SetActive(visible);
}
// An unset reference yields the origin, so a missing hand point makes forces act at (0, 0) rather
// than stopping the step.
Engine::Vec3 PositionOf(const Engine::Ref<Engine::Transform>& t) {
    Engine::Transform* tr = t.Get();
    return tr ? tr->position() : Engine::Vec3{};
}
}  // namespace

// Awake overwrites forceMultiplier and isRightTurn whatever value they were given here, and Init
// does the same to dragInput and isTutorial.
void PlayerHandController::Fields(Engine::FieldVisitor& f) {
    f("wardrobeHandler", wardrobeHandler);
    f("joints", joints);
    f("bodyRb", bodyRb);
    f("rbL", rbL);
    f("rbR", rbR);
    f("hingeL", hingeL);
    f("hingeR", hingeR);
    f("handLOpenGO", handLOpenGO);
    f("handROpenGO", handROpenGO);
    f("handLCloseGO", handLCloseGO);
    f("handRCloseGO", handRCloseGO);
    f("hingePositionL", hingePositionL);
    f("hingePositionR", hingePositionR);
    f("actualLeft", actualLeft);
    f("actualRight", actualRight);
    f("groundCheckLeft", groundCheckLeft);
    f("groundCheckRight", groundCheckRight);
    f("glowStrips", glowStrips);
    f("climbableMask", climbableMask);
    f("groundMask", groundMask);
    f("frictionJoint", frictionJoint);
    f("frictionJointRb", frictionJointRb);
    f("bodyCollisionSensor", bodyCollisionSensor);
    f("endCollisionSensor", endCollisionSensor);
    f("frictionJointSensor", frictionJointSensor);
    f("animator", animator);
    f("gripDust", gripDust);
    f("dustEffect", dustEffect);
    f("gruntVoice", gruntVoice);
    f("fallVoice", fallVoice);
    f("gripSound", gripSound);
    f("slipSound", slipSound);
    f("gruntSource", gruntSource);
    f("soundPlayThreshold", soundPlayThreshold);
    f("groundCheckRadius", groundCheckRadius);
    f("groundCheckLength", groundCheckLength);
    f("groundSpringConstant", groundSpringConstant);
    f("groundSpringTorque", groundSpringTorque);
    f("airSpringConstant", airSpringConstant);
    f("airSpringTorque", airSpringTorque);
    f("bodyGroundGravity", bodyGroundGravity);
    f("bodyAirGravity", bodyAirGravity);
    f("maxMoveSpeed", maxMoveSpeed);
    f("directionMultiplier", directionMultiplier);
    f("grabRadius", grabRadius);
    f("distanceMultiplier", distanceMultiplier);
    f("jumpForce", jumpForce);
    f("animationMoveThreshold", animationMoveThreshold);
    f("updateJoints", updateJoints);
    f("forceMultiplier", forceMultiplier);
    f("waterForceMultiplier", waterForceMultiplier);
    f("maxFallVelocity", maxFallVelocity);
    f("isAI", isAI);
    f("aimStiffness", aimStiffness);
    f("aimDamping", aimDamping);
    f("swingReach", swingReach);
    f("swingReachUp", swingReachUp);
    f("slipGripMargin", slipGripMargin);
    f("liftLimit", liftLimit);
    f("grabHighlight", grabHighlight);
    f("searchMarkerSeconds", searchMarkerSeconds);
    f("swingTrailL", swingTrailL);
    f("swingTrailR", swingTrailR);
    f("trailSpeed", trailSpeed);
    f("dragInput", dragInput);
    f("isRightTurn", isRightTurn);
    f("isTutorial", isTutorial);
}

// Starts with the left arm as the holding limb and the right as the one that swings. Input and
// drag forces stay off until Init sets isActive.
void PlayerHandController::Awake() {
    isActive = false;
    forceMultiplier = 1;
    previousLimb = rbL;
    currentLimb = rbR;
    auto holds = [](const Engine::Ref<Engine::HingeJoint2D>& h) { return h && h->connectedBody() != nullptr; };
    // Must follow the forceMultiplier reset above, because FreeFall replaces that 1 with
    // waterForceMultiplier. A climber whose hinge already has a connected body stays hanging.
    if (!holds(hingeL) && !holds(hingeR)) FreeFall(false);
    currentForcePos = hingePositionR;
    previousForcePos = hingePositionL;
    isRightTurn = true;
    Show(actualLeft, false);
    Show(actualRight, false);
    Show(grabHighlight, false);
    SetSlidingBodyVisible(false);
    ShowHands(false, false);
    canPlaySound = true;
    SetDustMultiplier(0);

    // The handlers capture this climber, so the connections are kept in sensorConnections and
    // dropped in OnDestroy. An unset sensor is skipped.
    auto subscribe = [this](const Engine::Ref<CollisionSignal>& sensor,
                            void (PlayerHandController::*handler)(bool, Engine::GameObject*)) {
        if (CollisionSignal* s = sensor.Get())
            sensorConnections.push_back(s->OnPlayerSensed.Subscribe(
                [this, handler](bool entering, Engine::GameObject* other) { (this->*handler)(entering, other); }));
    };
    subscribe(bodyCollisionSensor, &PlayerHandController::OnBodySensed);
    subscribe(endCollisionSensor, &PlayerHandController::OnFeetSensed);
    subscribe(frictionJointSensor, &PlayerHandController::OnSlidingSensed);
}

void PlayerHandController::OnDestroy() { sensorConnections.clear(); }

// The event comes last, so its listeners receive a climber that is already active, dressed and
// linked to its input.
void PlayerHandController::Init(DragInput* input, const std::vector<WardrobeItem>& wardrobeItems, bool tutorial) {
    dragInput = input;
    isTutorial = tutorial;
    isActive = true;
    if (WardrobeHandler* w = wardrobeHandler.Get()) w->DressUp(wardrobeItems);
    OnPlayerSpawned.Emit(this);
}

// Clearing the animator flags matters when switching off: Update then returns early and would
// leave a walk or swim running.
void PlayerHandController::ChangeActiveState(bool state) {
    isActive = state;
    ResetAnimator();
}

void PlayerHandController::ShowGlow() {
    Engine::Transform* glow = glowStrips.Get();
    if (!glow) return;
    glow->SetPosition(GetLastHandPosition());
    glow->gameObject().SetActive(true);
}

void PlayerHandController::RefreshColliders() {
    for (size_t i = 0; i < joints.size(); ++i) {
        Engine::Console::Log("Refreshing joint " + std::to_string(i));
        if (Balance* b = joints[i].Get()) b->Refresh();
    }
}

void PlayerHandController::PlaySound(const std::vector<Engine::AudioClipPtr>& sounds) {
    if (sounds.empty()) return;
    const Engine::AudioClipPtr& clip =
        sounds[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(sounds.size())))];
    float pitch = Engine::Random::Range(0.8f, 1.2f);
    // The name is recorded before the audio source is looked up, so LastSoundName reports the
    // choice even when nothing can play it.
    lastSound = clip ? clip->name() : "";
    if (Engine::AudioSource* source = gruntSource.Get()) {
        source->SetPitch(pitch);
        source->PlayOneShot(clip);
    }
}

void PlayerHandController::ResetAnimator() {
    if (Animator* a = animator.Get()) {
        a->SetBool("walk", false);
        a->SetBool("swim", false);
    }
}

void PlayerHandController::SetLimbSprings(float springConstant, float torque) {
    for (auto& j : joints)
        if (Balance* b = j.Get()) {
            b->springConstant = springConstant;
            b->maxTorque = torque;
        }
}

void PlayerHandController::SetDustMultiplier(float value) {
    if (Engine::ParticleSystem* dust = dustEffect.Get()) dust->emission.rateOverDistanceMultiplier = value;
}

void PlayerHandController::ShowHands(bool leftClosed, bool rightClosed) {
    Show(handLOpenGO, !leftClosed);
    Show(handLCloseGO, leftClosed);
    Show(handROpenGO, !rightClosed);
    Show(handRCloseGO, rightClosed);
}

void PlayerHandController::SetSlidingBodyVisible(bool visible) {
    if (Engine::Rigidbody2D* rb = frictionJointRb.Get()) rb->gameObject().SetActive(visible);
}

// Trails are updated even for an inactive climber, and each early return clears the highlight so
// that no hold stays marked.
void PlayerHandController::Update() {
    UpdateTrails();
    if (!isActive) {
        UpdateGrabHighlight(nullptr);
        return;
    }
    if (Engine::Input::GetKeyDown("E") && !isFreeFalling && !isAI) FreeFall(true);
    DragInput* input = dragInput.Get();
    if (!input) return;
    input->InputLoop();

    if (input->OnHoldStart) {
        input->OnHoldStart = false;
        letGoOnPurpose = false;
        // The arm being dragged loses its weight so that it follows the finger. In free fall no
        // hand holds, so both arms are dragged; the ways a drag ends in FixedUpdate give the
        // weight back.
        SetGravity(currentLimb, 0);
        if (isFreeFalling) SetGravity(previousLimb, 0);
        isDragging = true;
        reachTraced.Reset();
    } else if (!isDragging) {
        UpdateGrabHighlight(nullptr);
        return;
    }

    Engine::Vec3 d = input->GetNormalizedDirection();
    // The arm goes opposite to the input's direction: an input of (0.6, -0.8) pulls the hand along
    // (-0.6, 0.8).
    dragDirection = {-d.x, -d.y};
    if (!isFreeFalling) TraceReach();
    UpdateGrabHighlight(isFreeFalling ? nullptr : HoldInReach());

    // Compares the normalised direction, before directionMultiplier is applied, so the threshold
    // is a share of a unit length: at 0.5 a drag of (0.4, 0.9) does not walk.
    if (groundModeOn && std::fabs(d.x) > animationMoveThreshold) {
        if (isInWater) {
            if (Animator* a = animator.Get()) a->SetBool("swim", true);
        } else {
            SetDustMultiplier(notOnGround ? 0 : std::fabs(d.x) * DustPerDragUnit);
            if (Animator* a = animator.Get()) a->SetBool("walk", true);
        }
    } else {
        SetDustMultiplier(0);
        ResetAnimator();
    }

    dragDirection *= directionMultiplier;

    float length = input->GetDistance();
    // One grunt per long pull: the sound is re-armed only once the drag is shorter than the
    // threshold again, so holding a long drag does not repeat it every frame.
    if (length > soundPlayThreshold && canPlaySound) {
        PlaySound(gruntVoice);
        canPlaySound = false;
    }
    if (length < soundPlayThreshold) canPlaySound = true;
    // With the header's defaults a drag of length 3 gives speed 3 and one of length 8 is capped at
    // 5. A unit direction times 12 then makes a force of at most 60 while forceMultiplier is 1.
    moveSpeed = std::min(length * distanceMultiplier, maxMoveSpeed);
}

void PlayerHandController::FixedUpdate() {
    if (Engine::Rigidbody2D* body = bodyRb.Get()) {
        Engine::Vec2 v = body->velocity();
        // Limits vertical speed in both directions and leaves sideways speed alone: with a limit
        // of 20, (3, -27) becomes (3, -20).
        if (std::fabs(v.y) > maxFallVelocity) body->SetVelocity({v.x, v.y < 0 ? -maxFallVelocity : maxFallVelocity});
    }
    // The speed limit and the joint springs run before the isActive check, so an inactive ragdoll
    // still falls and balances normally.
    if (updateJoints)
        for (auto& j : joints)
            if (Balance* b = j.Get())
                if (!FollowsFinger(b->rb.Get())) b->PhysicsLoop();
    if (!isActive) return;

    if (isSlipping)
        if (Engine::Rigidbody2D* slider = frictionJointRb.Get()) {
            // Slip sounds are spaced by distance rather than time, so a faster slide sounds more
            // often and a resting one is silent.
            Engine::Vec3 now = slider->transform().position();
            if ((now.xy() - previousFrictionJointPos.xy()).Length() > SlipSoundSpacing) {
                previousFrictionJointPos = now;
                PlaySound(slipSound);
            }
        }

    // Looks for ground only until it is found: either foot touching is enough, and groundModeOn
    // then stops the casts and allows the walk and swim animations in Update.
    if (isFreeFalling && !groundModeOn) {
        auto hits = [this](const Engine::Ref<Engine::Transform>& foot) {
            Engine::Transform* t = foot.Get();
            return t && Engine::Physics2D::CircleCast(t->position().xy(), groundCheckRadius, {0, -1}, groundCheckLength,
                                                      groundMask);
        };
        if (hits(groundCheckLeft) || hits(groundCheckRight)) {
            forceMultiplier = waterForceMultiplier;
            SetGravity(bodyRb, bodyGroundGravity);
            groundModeOn = true;
            SetLimbSprings(groundSpringConstant, groundSpringTorque);
        }
    }

    DragInput* input = dragInput.Get();
    if (!input) return;
    // The input flags are latched, so each is cleared as it is handled; otherwise the next physics
    // step would act on the same gesture again. Letting go is tested before cancelling, and
    // cancelling before finishing.
    if (input->OnLetGo) {
        // The hold-free flick: the swing ends ungrabbed and the climber drops from the wall.
        input->OnLetGo = false;
        ResetAnimator();
        isDragging = false;
        SetGravity(rbL, 1);
        SetGravity(rbR, 1);
        // Stays set until the next hold start in Update clears it, so later code can tell this
        // drop from a miss.
        letGoOnPurpose = true;
        if (!isFreeFalling) FreeFall(true);
        return;
    }
    if (input->OnCancelDrag) {
        ResetAnimator();
        input->OnCancelDrag = false;
        // A cancelled drag ends here: the arms get their weight back and nothing is grabbed.
        isDragging = false;
        SetGravity(rbL, 1);
        SetGravity(rbR, 1);
        return;
    }
    if (input->OnFinishDrag) {
        input->OnFinishDrag = false;
        SetGravity(rbL, 1);
        SetGravity(rbR, 1);
        // isDragging is cleared before the grab, so the arm's upright spring is no longer
        // suspended by FollowsFinger and no more drag force is added.
        if (isDragging) {
            isDragging = false;
            ResetAnimator();
            CheckAndGrab();
            return;
        }
        // Swipes count only when the finish arrives with no drag running. A downward one drops a
        // hanging climber; an upward one is consumed without effect.
        if (input->OnSwipeDown && !isFreeFalling) {
            input->OnSwipeDown = false;
            FreeFall(true);
            return;
        }
        if (input->OnSwipeUp) {
            input->OnSwipeUp = false;
            return;
        }
        if (isFreeFalling) CheckAndGrab();
    }

    if (isDragging) {
        // FreeFall sets forceMultiplier to waterForceMultiplier, so that value scales how strongly
        // a climber without a hold can steer.
        Engine::Vec2 force = dragDirection * (moveSpeed * forceMultiplier);
        if (isFreeFalling)
            force = LimitLift(force, 2);
        else if (aimStiffness > 0)
            force = SteeringForce(force);
        if (Engine::Rigidbody2D* limb = currentLimb.Get())
            limb->AddForceAtPosition(force, PositionOf(currentForcePos).xy());
        // With no holding hand both arms get the same force, which is why LimitLift was asked to
        // split the allowance between 2 arms.
        if (isFreeFalling)
            if (Engine::Rigidbody2D* other = previousLimb.Get())
                other->AddForceAtPosition(force, PositionOf(previousForcePos).xy());
    }
}

// Picks the same limbs that FixedUpdate pushes: the current one, plus the previous one in free
// fall. An upright spring on them would fight the drag.
bool PlayerHandController::FollowsFinger(const Engine::Rigidbody2D* limb) const {
    if (!isDragging || !isActive || !limb) return false;
    return limb == currentLimb.Get() || (isFreeFalling && limb == previousLimb.Get());
}

// A damped spring towards a point around the holding hand, so the free hand settles there instead
// of being pushed on without end. Zero drag returns no force, which also avoids dividing by zero.
Engine::Vec2 PlayerHandController::SteeringForce(Engine::Vec2 dragForce) const {
    float strength = dragForce.Length();
    Engine::Rigidbody2D* limb = currentLimb.Get();
    if (strength <= 0 || !limb) return {};
    Engine::Vec2 hand = PositionOf(currentForcePos).xy();
    Engine::Vec2 along = dragForce * (1 / strength);
    float up = std::max(0.0f, along.y);
    // The fourth power keeps the full reach until the drag points nearly straight up. With
    // swingReach 2.4 and swingReachUp 1.6, an upward part of 0.5 gives 2.35, 0.9 gives about 1.88
    // and 1 gives 1.6.
    float reach = swingReach + (swingReachUp - swingReach) * up * up * up * up;
    Engine::Vec2 target = PositionOf(previousForcePos).xy() + along * reach;
    Engine::Vec2 force = (target - hand) * aimStiffness - limb->GetPointVelocity(hand) * aimDamping;
    float length = force.Length();
    // Shortens the force without turning it: a spring force of 90 under a drag strength of 60 is
    // scaled by two thirds.
    return length > strength ? force * (strength / length) : force;
}

// Only the upward part is cut; sideways and downward pull pass unchanged in air. Weight is summed
// over the bodies reached through joints, each at its current gravity scale, so a weightless arm
// adds nothing.
Engine::Vec2 PlayerHandController::LimitLift(Engine::Vec2 force, int arms) const {
    if (arms <= 0) return force;
    float weight = 0, shed = 0;
    for (const auto& j : joints)
        if (Balance* b = j.Get())
            if (Engine::Rigidbody2D* rb = b->rb.Get()) {
                weight += rb->mass() * rb->gravityScale();
                // A dragged arm is weightless; limbs on a normal gravity scale are 1.
                if (rb->gravityScale() < 1) shed += rb->mass() * (1 - rb->gravityScale());
            }
    float g = -Engine::Physics2D::Gravity().y;
    // The water already carries the body up: there a drag only swims sideways and down, and
    // holds the weightless arms' weight down so the body floats no higher than without it.
    float most = isInWater ? -shed * g : liftLimit * weight * g;
    // In air, a summed weight of 10 with gravity 10 and liftLimit 0.1 allows 10 in all, or 5 per
    // arm. In water, two weightless arms of mass 1 give -20, so each arm is pushed down by at
    // least 10.
    most /= static_cast<float>(arms);
    if (force.y > most) force.y = most;
    return force;
}

// Can be called again while already falling: the sensors do so on landing or entering water to
// restore the weights and multiplier, and the isFreeFalling test keeps the voice to the first
// call.
void PlayerHandController::FreeFall(bool playSound) {
    if (playSound && !isFreeFalling) PlaySound(fallVoice);
    SetGravity(rbL, 1);
    SetGravity(rbR, 1);
    SetGravity(bodyRb, bodyGroundGravity);
    forceMultiplier = waterForceMultiplier;
    ShowHands(false, false);
    SetSlidingBodyVisible(false);
    isSlipping = false;
    for (auto* hinge : {hingeL.Get(), hingeR.Get()})
        if (hinge) {
            // Awake decides whether a hand holds by its hinge's connected body, so the body is
            // cleared as well as the hinge disabled.
            hinge->SetConnectedBody(nullptr);
            hinge->SetEnabled(false);
        }
    isFreeFalling = true;
}

// Runs for both entering and leaving contacts. Leaving water clears once, so the next ground or
// water contact is handled afresh.
void PlayerHandController::OnFeetSensed(bool entering, Engine::GameObject* other) {
    if (!other) return;
    if (other->CompareTag("Water")) {
        isInWater = true;
        notOnGround = false;
        if (!entering) {
            isInWater = false;
            once = false;
            notOnGround = false;
        }
    }
    if (other->CompareTag("Ground") && !once) {
        notOnGround = false;
        isInWater = false;
        // Latches the landing, so further ground contacts do not call FreeFall again and tear
        // loose a hand that has since taken hold.
        once = true;
        forceMultiplier = waterForceMultiplier;
        FreeFall(false);
    }
    // Runs last and overrides the value set above for objects on this layer. While notOnGround is
    // true, Update keeps the walking dust at zero.
    if (other->layer() == 9) notOnGround = !other->CompareTag("Ground");
}

void PlayerHandController::OnBodySensed(bool, Engine::GameObject* other) {
    // A hanging climber whose body touches water keeps its hold. Sharing once with the feet sensor
    // means whichever senses first handles the fall's end.
    if (!other || !other->CompareTag("Water") || !isFreeFalling || once) return;
    once = true;
    forceMultiplier = waterForceMultiplier;
    FreeFall(false);
}

}  // namespace Vintrel
