#pragma once
/// The base of every 2D collider. A collider lives on the body of the nearest enabled Rigidbody2D
/// on its object or a parent; without one it is static and owns a static body of its own. Its
/// fixtures are made in OnEnable and removed in OnDisable (sending the matching exit events to
/// whatever it was touching). Queries and contact filtering read the object's layer, which is
/// polled every physics step, as are its local pose and scale relative to its body (a change
/// remakes the fixtures); `depth()` is the object's world z, used by depth-filtered queries.
/// After re-parenting a collider under another body, call Rebuild().
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace Engine {

class Rigidbody2D;

/// Geometry in the collider object's local space, before its scale. A polygon may be concave;
/// the world splits it into convex pieces.
struct ColliderShape {
    enum class Kind { Circle, Polygon, Chain };
    Kind kind = Kind::Circle;
    Vec2 center{};
    float radius = 0;
    std::vector<Vec2> points;
    bool loop = false;  // chains only
};

/// Material and filter values of a collider's fixtures.
struct ColliderMaterial {
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;
    bool isTrigger = false;
};

class Collider2D : public Component {
public:
    ~Collider2D() override = default;

    bool isTrigger() const { return material.isTrigger; }
    /// Rebuilds the fixtures: current contacts end (exit events) and begin again as the new kind.
    void SetIsTrigger(bool value);
    Vec2 offset() const { return offsetValue; }
    void SetOffset(Vec2 value);
    float density() const { return material.density; }
    void SetDensity(float value);
    float friction() const { return material.friction; }
    void SetFriction(float value);
    float bounciness() const { return material.bounciness; }
    void SetBounciness(float value);
    const ColliderMaterial& Material() const { return material; }

    /// The body this collider moves with (null when static or not enabled).
    Rigidbody2D* attachedRigidbody() const;
    int layer() const;
    const std::string& tag() const;
    float depth() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    /// True while the world has fixtures for this collider.
    bool IsBuilt() const { return !fixtures.empty(); }
    /// True while this collider touches `other` (solid contact or trigger overlap).
    bool IsTouching(const Collider2D& other) const;
    bool OverlapPoint(Vec2 point) const;
    /// Shortest distance from a point to this collider (0 inside).
    float Distance(Vec2 point) const;
    /// The point of this collider's surface nearest `point`; `point` itself when inside (or when
    /// the collider is not built).
    Vec2 ClosestPoint(Vec2 point) const;
    /// World bounds of the fixtures (both corners zero when not built).
    void Bounds(Vec2& min, Vec2& max) const;

    /// The shapes this collider is made of, in local space (offset applied, scale not).
    virtual void Shapes(std::vector<ColliderShape>& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // --- Engine-internal (the world and the other physics components) ---
    /// Makes the fixtures again on the right body (after a shape or body change).
    void Rebuild();
    /// The Rigidbody2D this collider should live on now.
    Rigidbody2D* FindRigidbody() const;
    const std::vector<b2Fixture*>& Fixtures() const;
    /// Its body was destroyed along with the fixtures; forget them.
    void ForgetFixtures();
    /// Per step (the world's epoch passed in): layer changes reach the filter; a static collider's
    /// own body follows its transform.
    void SyncBeforeStep(uint32_t worldEpoch);
    /// The layer matrix changed: contacts are filtered again.
    void Refilter();

protected:
    /// Subclasses call this when a shape value changes (and after reading their fields).
    void ShapeChanged();
    /// The fields every collider has: isTrigger, offset, density, friction, bounciness.
    void BaseFields(FieldVisitor& f);

private:
    void Build();
    /// The checks of SyncBeforeStep for a collider that may have moved.
    void SyncChanged();
    void DestroyFixtures();
    b2Body* OwnBody() const;

    ColliderMaterial material;
    Vec2 offsetValue{};

    std::vector<b2Fixture*> fixtures;
    b2Body* ownBody = nullptr;  // static body owned when no Rigidbody2D is found
    ObjectId attachedBody;      // the Rigidbody2D whose body holds the fixtures
    uint32_t epoch = 0;
    int filterLayer = -1;
    Vec2 builtPosition{}, builtScale{1, 1};  // the frame the fixtures were made in
    float builtRotation = 0;
    bool flatFrame = false;  // on its own body or its body's object: the frame is only its scale
    Vec3 syncedPosition{};
    float syncedRotation = 0;
    uint64_t poseStamp = 0;  // the transform's world stamp when the checks below last ran
    const Transform* synced = nullptr;  // this object's transform, kept for the per-step check
};

}  // namespace Engine
