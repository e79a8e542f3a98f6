#pragma once
/// The base of the 2D joints. A joint ties the Rigidbody2D on its own object to `connectedBody`,
/// or to a fixed point in the world when no body is set. The Box2D joint is made at the start of
/// the first physics step where both bodies exist, and removed when the component is disabled
/// (releasing the body); enabling it again ties the bodies again. Anchors are in the local space
/// of each object; with autoConfigureConnectedAnchor the connected anchor is taken, when the joint
/// is made, as the point that lies under `anchor`.
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class b2Body;
class b2Joint;
class b2World;

namespace Engine {

class Rigidbody2D;

/// What a joint connects when it is made: the connected body (or the world's ground body) and the
/// joint's own body, with each object's scale.
struct JointBodies {
    b2Body* connected = nullptr;
    b2Body* own = nullptr;
    Vec2 connectedScale{1, 1};
    Vec2 ownScale{1, 1};
};

class Joint2D : public Component {
public:
    static constexpr float Unbreakable = std::numeric_limits<float>::infinity();

    /// The body on this object.
    Rigidbody2D* attachedRigidbody() const;
    /// Null for a joint to the world (or when the connected body is gone).
    Rigidbody2D* connectedBody() const;
    void SetConnectedBody(Rigidbody2D* body);
    bool enableCollision() const { return collideConnected; }
    void SetEnableCollision(bool value);

    Vec2 anchor() const { return anchorValue; }
    void SetAnchor(Vec2 value);
    Vec2 connectedAnchor() const { return connectedAnchorValue; }
    void SetConnectedAnchor(Vec2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool value);

    /// A joint whose reaction exceeds these breaks: it disables itself, releasing the body.
    float breakForce() const { return breakForceValue; }
    void SetBreakForce(float value) { breakForceValue = value; }
    float breakTorque() const { return breakTorqueValue; }
    void SetBreakTorque(float value) { breakTorqueValue = value; }

    /// Reaction of the last step (zero while not connected).
    Vec2 reactionForce() const;
    float reactionTorque() const;
    /// True while the Box2D joint exists.
    bool IsConnected() const { return Joint() != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // --- Engine-internal ---
    /// Makes the Box2D joint if it is due and both bodies exist.
    void PreStep();
    void CheckBreak(float invDt);
    /// Box2D removed the joint with one of its bodies.
    void ForgetJoint();
    b2Joint* Joint() const;
    /// Makes the Box2D joint between two bodies (also used by the Box2D-only scene builder).
    virtual b2Joint* CreateJoint(b2World& world, const JointBodies& bodies) = 0;

protected:
    explicit Joint2D(bool autoConfigureByDefault = true) : autoConfigure(autoConfigureByDefault) {}
    /// The joint is made again at the next step with the new values.
    void Changed();
    /// Fields shared by every joint.
    void BaseFields(FieldVisitor& f);
    /// World positions of the two anchors; fills connectedAnchor when auto-configured.
    void ResolveAnchors(const JointBodies& bodies, Vec2& ownWorld, Vec2& connectedWorld);

private:
    void DestroyJoint();

    Ref<Rigidbody2D> connected;
    bool collideConnected = false;
    Vec2 anchorValue{};
    Vec2 connectedAnchorValue{};
    bool autoConfigure = true;
    float breakForceValue = Unbreakable;
    float breakTorqueValue = Unbreakable;

    b2Joint* joint = nullptr;
    uint32_t epoch = 0;
    bool dirty = true;
    float lastInvDt = 0;
};

}  // namespace Engine
