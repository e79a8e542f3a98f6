#pragma once
/// The climber: a ragdoll that hangs from holds by one hand at a time. While a drag is held, a
/// force pulls the free arm along the drag; releasing makes that hand try to grab. It also runs
/// free fall, standing on ground, water, the climber's sounds, its walk and swim animation, and
/// the dust and glow effects.
///
/// Input is read per frame (Update) and forces per physics step (FixedUpdate), so a flag latched
/// in a frame is acted on in the next step. Grabbing lives in PlayerHandControllerGrab.cpp.
#include <string>
#include <vector>

#include "core/WardrobeItem.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
class Rigidbody2D;
class HingeJoint2D;
class FrictionJoint2D;
class Collider2D;
class ParticleSystem;
class AudioSource;
class Transform;
class TrailRenderer;
}  // namespace Engine

namespace Vintrel {

class WardrobeHandler;
class Balance;
class CollisionSignal;
class Animator;
class DragInput;
class Trigger;
class Climbable;

class PlayerHandController : public Engine::Component {
public:
    /// Raised at the end of every Init.
    inline static Engine::Event<PlayerHandController*> OnPlayerSpawned;
    /// (hold collider or null, hand point, success): every grab and every reported miss.
    inline static Engine::Event<Engine::Collider2D*, Engine::Vec2, bool> OnGrip;

    // --- Template references ---
    Engine::Ref<WardrobeHandler> wardrobeHandler;
    std::vector<Engine::Ref<Balance>> joints;
    Engine::Ref<Engine::Rigidbody2D> bodyRb;
    Engine::Ref<Engine::Rigidbody2D> rbL, rbR;
    Engine::Ref<Engine::HingeJoint2D> hingeL, hingeR;
    Engine::Ref<Engine::GameObject> handLOpenGO, handROpenGO, handLCloseGO, handRCloseGO;
    Engine::Ref<Engine::Transform> hingePositionL, hingePositionR;
    Engine::Ref<Engine::Transform> actualLeft, actualRight;
    Engine::Ref<Engine::Transform> groundCheckLeft, groundCheckRight;
    Engine::Ref<Engine::Transform> glowStrips;
    Engine::LayerMask climbableMask;
    Engine::LayerMask groundMask;
    Engine::Ref<Engine::FrictionJoint2D> frictionJoint;
    Engine::Ref<Engine::Rigidbody2D> frictionJointRb;
    Engine::Ref<CollisionSignal> bodyCollisionSensor, endCollisionSensor, frictionJointSensor;
    Engine::Ref<Animator> animator;
    Engine::Ref<Engine::ParticleSystem> gripDust;
    Engine::Ref<Engine::ParticleSystem> dustEffect;
    std::vector<Engine::AudioClipPtr> gruntVoice, fallVoice, gripSound, slipSound;
    Engine::Ref<Engine::AudioSource> gruntSource;

    // --- Tuning ---
    float soundPlayThreshold = 3;
    float groundCheckRadius = 0.1f;
    float groundCheckLength = 0.2f;
    float groundSpringConstant = 1;
    float groundSpringTorque = 50;
    float airSpringConstant = 0.1f;
    float airSpringTorque = 3;
    float bodyGroundGravity = 1;
    float bodyAirGravity = 1;
    float maxMoveSpeed = 5;
    float directionMultiplier = 12;
    float grabRadius = 1;
    float distanceMultiplier = 1;
    float jumpForce = 1;
    float animationMoveThreshold = 0.5f;
    bool updateJoints = false;
    float forceMultiplier = 1;
    float waterForceMultiplier = 0;
    float maxFallVelocity = 20;
    bool isAI = false;
    /// Hanging: the free hand is steered towards the point `swingReach` from the holding hand
    /// along the drag, by a spring of this stiffness (force per unit of distance) and damping
    /// (force per unit of speed), no stronger than the drag's force. 0 pushes the hand along the
    /// drag instead, whatever its position.
    float aimStiffness = 0;
    float aimDamping = 0;
    float swingReach = 2.4f;
    /// The aimed distance straight up: above its hold the climber must pull its body up, so the
    /// aim comes closer the more the drag points upwards.
    float swingReachUp = 2.4f;
    /// A hand taking a slippery bar closes at least this far in from the bar's ends, so it has
    /// the bar to slide on instead of slipping straight off the tip it reached first.
    float slipGripMargin = 0;
    /// With no hand holding, the drag's summed upward force stays below this share of the
    /// climber's weight (none in water, which lifts by itself), so a drag can raise the arms,
    /// steer and swim but never lift the body.
    float liftLimit = 0.1f;
    /// Shown on the hold the free hand would take if the finger let go now.
    Engine::Ref<Engine::Transform> grabHighlight;
    /// Real seconds the search ring stays where a grab was tried.
    float searchMarkerSeconds = 0.25f;
    /// Trails behind the hands, drawn while a hand moves faster than `trailSpeed` units a second.
    Engine::Ref<Engine::TrailRenderer> swingTrailL, swingTrailR;
    float trailSpeed = 5;

    // --- State ---
    Engine::Ref<DragInput> dragInput;
    Engine::Vec2 dragDirection{};
    bool isDragging = false;
    bool isRightTurn = true;
    Engine::Ref<Engine::Rigidbody2D> currentLimb, previousLimb;
    Engine::Ref<Engine::Transform> currentForcePos, previousForcePos;
    float moveSpeed = 5;
    bool isFreeFalling = false;
    /// The last swing ended in a deliberate drop from the wall (the hold-free flick), not a miss.
    bool letGoOnPurpose = false;
    bool groundModeOn = false;
    bool isInWater = false;
    bool once = false;
    bool canPlaySound = true;
    bool isActive = true;
    bool isSlipping = false;
    Engine::Vec3 previousFrictionJointPos{};
    bool isTutorial = false;
    Engine::Ref<Trigger> trigger;
    bool notOnGround = false;

    // --- Interface ---
    void Init(DragInput* input, const std::vector<WardrobeItem>& wardrobeItems, bool tutorial);
    void ChangeActiveState(bool state);
    void UpdateDirectionMultiplier(float value) { directionMultiplier = value; }
    void ShowGlow();
    void RefreshColliders();
    void PlaySound(const std::vector<Engine::AudioClipPtr>& sounds);
    void ResetAnimator();

    // Grabbing (PlayerHandControllerGrab.cpp).
    void CheckAndGrab();
    void GrabThis(Engine::Collider2D* collider2D, bool rightHand = false);
    void DetachHand();
    Engine::Vec3 GetLastHandPosition() const;
    Engine::Rigidbody2D* AttachFrictionJoint(Engine::Rigidbody2D* rbRock, Engine::Vec3 lastHandPosition,
                                             const Climbable& climbable);

    /// The name of the clip PlaySound last chose ("" before the first).
    const std::string& LastSoundName() const { return lastSound; }

    // --- Lifecycle ---
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void FreeFall(bool playSound);
    void Grab(Engine::Collider2D* result);
    void MissedGrip();
    /// Where a hand reaching from `handPoint` takes hold of `hold`: on its outline, a little in.
    static Engine::Vec2 GripPoint(const Engine::Collider2D& hold, Engine::Vec2 handPoint);
    /// `point` on a slippery bar moved in from its ends by `slipGripMargin`.
    Engine::Vec2 AwayFromBarEnds(const Engine::Collider2D& bar, Engine::Vec2 point) const;
    void PinHand(Engine::HingeJoint2D& hinge, Engine::Rigidbody2D& target, Engine::Vec2 worldPoint);
    /// The single-result hold search around one hand point.
    Engine::Collider2D* SearchAt(bool rightHand);
    void RaiseGrip(Engine::Collider2D* hold, Engine::Vec2 point, bool success);
    /// Writes a `reach` trace record when the swinging hand comes within grabbing distance of a
    /// hold other than the one the climber hangs from.
    void TraceReach();
    /// The hold the free hand would take on release, other than the one it hangs from.
    Engine::Collider2D* HoldInReach() const;
    void UpdateGrabHighlight(Engine::Collider2D* hold);
    void UpdateTrails();
    /// Shows the search ring at a hand point for `searchMarkerSeconds`.
    void FlashSearchMarker(Engine::Transform* marker, Engine::Vec3 at);
    /// A dragged arm follows the finger: its upright spring rests meanwhile.
    bool FollowsFinger(const Engine::Rigidbody2D* limb) const;
    /// The drag's force on the free hand of a hanging climber, at most `strength` strong.
    Engine::Vec2 SteeringForce(Engine::Vec2 dragForce) const;
    /// `force` applied to each of `arms` arms, its upward part cut to stay below `liftLimit` of
    /// the weight of every body of the climber.
    Engine::Vec2 LimitLift(Engine::Vec2 force, int arms) const;
    void SetLimbSprings(float springConstant, float torque);
    void SetDustMultiplier(float value);
    void ShowHands(bool leftClosed, bool rightClosed);
    void SetSlidingBodyVisible(bool visible);
    void OnFeetSensed(bool entering, Engine::GameObject* other);
    void OnBodySensed(bool entering, Engine::GameObject* other);
    void OnSlidingSensed(bool entering, Engine::GameObject* other);

    std::vector<Engine::Connection> sensorConnections;
    /// The slippery hold the sliding body is tied to.
    Engine::Ref<Engine::Collider2D> slipHold;
    /// The hold of the last `reach` record in this drag.
    Engine::Ref<Engine::Collider2D> reachTraced;
    /// Counts searches, so a ring's timer hides only its own search's ring.
    int searchFlash = 0;
    /// The ring of the latest search (the only one a timer may still hide).
    Engine::Ref<Engine::Transform> searchFlashed;
    std::string lastSound;
};

}  // namespace Vintrel
