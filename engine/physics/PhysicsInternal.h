#pragma once
// Private to engine/physics: Box2D types and the helpers the physics sources share with the
// Box2D-only scene builder. Game code includes the public headers, never this one.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/KeptList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsRecorder.h"

namespace Engine::PhysicsInternal {

constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

/// Box2D's user data field: uintptr_t by default; the browser build widens it to 64 bits.
using UserBits = decltype(b2FixtureUserData::pointer);
static_assert(sizeof(UserBits) >= 8, "user data packs a 64-bit object id");
inline UserBits Pack(ObjectId id) { return (static_cast<UserBits>(id.index) << 32) | id.generation; }
inline ObjectId Unpack(UserBits bits) {
    return {static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits & 0xFFFFFFFFu)};
}
inline ObjectId ColliderIdOf(const b2Fixture* f) { return Unpack(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
/// The live collider a fixture belongs to, or null.
Collider2D* ColliderOf(const b2Fixture* f);

/// Tells the recorder, when one listens, what was just done to a body.
inline void Record(const b2Body& body, BodyPush::Kind kind, float x, float y = 0, float px = 0, float py = 0) {
    if (PhysicsRecorder* r = Recorder()) r->Push({&body, kind, x, y, px, py});
}

/// Distance from a point to one child of a fixture's shape (0 inside).
float PointDistance(Vec2 point, const b2Fixture& fixture, int child);
/// The point of the fixture's true surface nearest `point` and its distance from it.
Vec2 PointClosest(Vec2 point, const b2Fixture& fixture, int child, float& distance);

/// Where a collider sits in its body's frame, and its object's scale.
struct ShapeFrame {
    Vec2 position{};
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 local) const { return position + Rotate({local.x * scale.x, local.y * scale.y}, rotation); }
};

/// Farthest a body may sit from the origin, in metres: far beyond any level, and small enough
/// that Box2D's float maths stays sound. Data outside it (or not finite) is refused before it
/// reaches Box2D, whose asserts would abort the game.
constexpr float WorldBound = 1.0e5f;
constexpr float MaxSpeed = 1.0e5f;  // metres (or degrees) per second

inline bool InWorld(float v) { return std::isfinite(v) && std::fabs(v) <= WorldBound; }
inline bool InWorld(b2Vec2 v) { return InWorld(v.x) && InWorld(v.y); }
inline bool SaneSpeed(float v) { return std::isfinite(v) && std::fabs(v) <= MaxSpeed; }
inline bool SaneSpeed(b2Vec2 v) { return SaneSpeed(v.x) && SaneSpeed(v.y); }
/// Empty when Box2D accepts the body definition, else what is wrong with it.
const char* BodyDefProblem(const b2BodyDef& def);
/// Empty when every shape is finite and inside the world, else what is wrong.
const char* ShapesProblem(const std::vector<ColliderShape>& shapes, const ShapeFrame& frame);

/// The layer index rides in the filter's category bits; the contact filter reads the matrix.
b2Filter LayerFilter(int layer);
inline int LayerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }

/// Makes the fixtures of `shapes` on `body`: polygons split into convex pieces of at most
/// b2_maxPolygonVertices, chains made two-sided, degenerate pieces skipped.
void CreateFixtures(b2Body& body, const std::vector<ColliderShape>& shapes, const ShapeFrame& frame,
                    const ColliderMaterial& material, int layer, UserBits userData, std::vector<b2Fixture*>& out);

/// Box2D's mass from the densities, or that mass distribution scaled to an explicit mass.
void ApplyMass(b2Body& body, bool useAutoMass, float mass);

/// FNV-1a over every body's position and angle bits, in the world's body order.
uint64_t HashBodies(const b2World& world);

/// Contacts between layers follow the collision matrix.
class LayerContactFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

/// One begin or end of contact between two colliders, copied out of Box2D.
struct ContactEvent {
    bool begin = true;
    bool trigger = false;
    ObjectId a, b;  // colliders
    int pointCount = 0;
    Vec2 points[2]{};
    Vec2 normal{};  // from a towards b
    Vec2 velocityA{}, velocityB{};
};

/// Counts touching fixture pairs per collider pair, so a collider made of several fixtures (a
/// capsule, a split polygon, an edge chain) begins and ends a contact once.
class ContactRecorder final : public b2ContactListener {
public:
    /// Room for a busy scene's contacts from the start: they come and go in play.
    ContactRecorder() {
        events.reserve(64);
        pairs.reserve(256);
    }
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    std::vector<ContactEvent> events;
    bool Touching(ObjectId a, ObjectId b) const;
    void Clear() {
        events.clear();
        pairs.clear();
    }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    static Key KeyOf(ObjectId a, ObjectId b);
    /// Touching pairs sorted by key, with their fixture-pair counts: a vector keeps its room, so
    /// contacts beginning and ending in play allocate nothing once it has grown.
    std::vector<std::pair<Key, int>> pairs;
    std::vector<std::pair<Key, int>>::iterator Lower(const Key& key);
};

}  // namespace Engine::PhysicsInternal
