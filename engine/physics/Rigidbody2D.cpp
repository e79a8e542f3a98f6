/*
 * Ties a transform to a Box2D body: settings live in the component's fields and are copied to the
 * body while there is one. OnEnable makes the body and gathers the colliders below it; OnDisable
 * saves the velocities, destroys the body and lets the colliders rebuild without it. Around each
 * Box2D step, PreStep pushes transforms that code moved and turns queued moves into velocities,
 * then PostStep takes those velocities back and writes the new pose to the transform. Both share
 * the remembered poses and stamp, which tell a move made by code from one made by physics.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EnumField.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

using namespace PhysicsInternal;

const Registrar<Rigidbody2D> registrar("Rigidbody2D");

constexpr std::array<const char*, 3> BodyTypeNames{"Dynamic", "Kinematic", "Static"};
constexpr std::array<const char*, 2> DetectionNames{"Discrete", "Continuous"};

// Accepts a number or a name. A number keeps only its low three bits, so 9 becomes 1; a name must
// match exactly, and an unknown one warns and freezes nothing.
RigidbodyConstraints2D ConstraintsFromJson(const Json& j) {
    if (!j.is_string()) return static_cast<RigidbodyConstraints2D>(DecodeNumber<int>(j) & 7);
    std::string s = j.get<std::string>();
    static const std::pair<const char*, RigidbodyConstraints2D> names[] = {
        {"None", RigidbodyConstraints2D::None},
        {"FreezePositionX", RigidbodyConstraints2D::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints2D::FreezePositionY},
        {"FreezePosition", RigidbodyConstraints2D::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints2D::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints2D::FreezeAll},
    };
    for (auto& [name, value] : names)
        if (s == name) return value;
    Console::Warning("unknown constraints \"" + s + "\"");
    return RigidbodyConstraints2D::None;
}

/// GameObject::GetComponentsInChildren<Collider2D>, in the same order, into `out`.
void CollidersBelow(const GameObject& go, std::vector<Collider2D*>& out) {
    if (go.activeInHierarchy())
        for (const auto& c : go.Components())
            if (auto* collider = dynamic_cast<Collider2D*>(c.get()); collider && !c->IsDestroying())
                out.push_back(collider);
    for (Transform* child : go.transform().Children()) CollidersBelow(child->gameObject(), out);
}

}  // namespace

// A world Reset frees its bodies without telling this component, so the pointer counts only while
// its epoch matches the world's. A stale one reads as null, and callers then fall back to the
// stored fields.
b2Body* Rigidbody2D::Body() const { return body && epoch == PhysicsWorld::Get().Epoch() ? body : nullptr; }

// A dynamic body with both axes frozen becomes kinematic here. With just one axis frozen it stays
// dynamic, and PostStep holds that axis.
int Rigidbody2D::EffectiveB2Type() const {
    switch (type) {
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    // A body frozen in place keeps colliding but nothing moves it.
    return HasConstraint(constraintFlags, RigidbodyConstraints2D::FreezePosition) ? b2_kinematicBody : b2_dynamicBody;
}

void Rigidbody2D::FillBodyDef(b2BodyDef& def) const {
    def.type = static_cast<b2BodyType>(EffectiveB2Type());
    // False for static bodies and for dynamic ones frozen into kinematic. A kinematic body still
    // travels at its own velocity, so a stored one would carry the frozen body away.
    bool moving = def.type != b2_staticBody && !(type == RigidbodyType2D::Dynamic && def.type == b2_kinematicBody);
    def.linearVelocity = moving ? ToB2(linearVelocity) : b2Vec2_zero;
    def.angularVelocity = moving ? angularSpeed * Deg2Rad : 0;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.gravityScale = gravity;
    def.fixedRotation = fixedRotation();
    def.bullet = detection == CollisionDetectionMode2D::Continuous;
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    Transform& t = transform();
    Vec3 p = t.position();
    float r = t.rotation();
    b2BodyDef def;
    FillBodyDef(def);
    def.position = {p.x, p.y};
    def.angle = r * Deg2Rad;
    def.userData.pointer = Pack(Id());
    if (const char* problem = BodyDefProblem(def)) {
        // Box2D would assert; this object goes without a body and the game carries on.
        Console::Error("Rigidbody2D on " + gameObject().name + ": " + problem + "; no body made");
        // Returning before world.Add keeps this component out of the step lists; the setters go on
        // storing their values in the fields.
        body = nullptr;
        return;
    }
    body = world.B2().CreateBody(&def);
    epoch = world.Epoch();
    synced = &t;
    syncedPosition = p;
    syncedRotation = r;
    // Any other world stamp makes the next PreStep compare the full pose instead of taking its
    // short way out.
    poseStamp = 0;
    bodyPosition = FromB2(body->GetPosition());
    bodyAngle = body->GetAngle();
    heldPosition = p.xy();
    // Moves queued while there was no body are dropped here.
    hasMoveTarget = hasRotationTarget = false;
    world.Add(*this);
    // Colliders below this body (up to the next body) move onto it.
    KeptList<Collider2D*> below;
    CollidersBelow(gameObject(), below.list);
    for (Collider2D* c : below.list)
        if (c->isActiveAndEnabled() && c->FindRigidbody() == this) c->Rebuild();
    // Adding fixtures can make Box2D recompute the body's mass, so ours is applied once they are
    // all on.
    RefreshMass();
    // Rebuilding colliders can end contacts they had elsewhere. Handlers run in here and may
    // destroy anything, so this comes last, when the body is complete.
    world.DispatchContacts();
}

void Rigidbody2D::OnDisable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.Remove(*this);
    b2Body* b = Body();
    if (!b) {
        body = nullptr;
        return;
    }
    // The velocities outlive the body in the fields, and FillBodyDef gives them to the next one.
    PullFromBody();
    KeptList<ObjectId> kept;
    std::vector<ObjectId>& colliders = kept.list;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        ObjectId id = ColliderIdOf(f);
        // A collider may own several fixtures, such as the pieces of a split polygon, but is
        // listed once. Ids are kept rather than pointers, so each later use looks the collider up
        // again.
        if (std::find(colliders.begin(), colliders.end(), id) == colliders.end()) colliders.push_back(id);
    }
    // DestroyBody frees the fixtures, so the colliders must let go of theirs first or they would
    // hold dangling pointers.
    for (ObjectId id : colliders)
        if (auto* c = static_cast<Collider2D*>(Object::Find(id))) c->ForgetFixtures();
    world.B2().DestroyBody(b);  // its joints go too; their components recreate them when they can
    body = nullptr;
    // Colliders that stay fall back to a parent body or become static.
    for (auto it = colliders.rbegin(); it != colliders.rend(); ++it)
        if (auto* c = static_cast<Collider2D*>(Object::Find(*it));
            c && c->isActiveAndEnabled() && !c->gameObject().IsDestroying())
            c->Rebuild();
    world.DispatchContacts();
}

void Rigidbody2D::RefreshMass() {
    if (b2Body* b = Body()) ApplyMass(*b, autoMass, massValue);
}

void Rigidbody2D::ApplyType() {
    b2Body* b = Body();
    if (!b) return;
    auto wanted = static_cast<b2BodyType>(EffectiveB2Type());
    if (b->GetType() != wanted) {
        b->SetType(wanted);  // ends its contacts; they begin again next step
        // Newly frozen in place: a kinematic body would drift on with the velocity it had as a
        // dynamic one.
        if (type == RigidbodyType2D::Dynamic && wanted == b2_kinematicBody) {
            b->SetLinearVelocity(b2Vec2_zero);
            b->SetAngularVelocity(0);
        }
    }
    // SetType and SetFixedRotation both make Box2D recompute mass from the fixtures, so
    // RefreshMass must follow them.
    b->SetFixedRotation(fixedRotation());
    RefreshMass();
    b->SetAwake(wanted != b2_staticBody);
    PhysicsWorld::Get().DispatchContacts();
}

// Copies the body's live velocities into the fields, turning radians into degrees. It is called
// before the body is destroyed and before the fields are saved; without a body the fields stay as
// they are.
void Rigidbody2D::PullFromBody() {
    b2Body* b = Body();
    if (!b) return;
    linearVelocity = FromB2(b->GetLinearVelocity());
    angularSpeed = b->GetAngularVelocity() * Rad2Deg;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (type == value) return;
    type = value;
    ApplyType();
}

// With automatic mass the body's own figure is reported; without a body there is only the stored
// number.
float Rigidbody2D::mass() const {
    b2Body* b = Body();
    if (autoMass && b) return b->GetMass();
    return massValue;
}

void Rigidbody2D::SetMass(float value) {
    // Keeps the mass above zero: SetMass(0) stores 0.0001.
    massValue = std::max(value, 1e-4f);
    RefreshMass();
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    autoMass = value;
    RefreshMass();
}

float Rigidbody2D::inertia() const {
    b2Body* b = Body();
    // Box2D gives inertia about the body's origin; taking off mass times the squared distance to
    // the centre of mass gives it about that centre. With 20 about the origin, mass 2 and the
    // centre 3 away, the result is 20 - 2 * 9 = 2.
    return b ? b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter()) : 0;
}

void Rigidbody2D::SetGravityScale(float value) {
    gravity = value;
    if (b2Body* b = Body()) {
        b->SetGravityScale(value);
        // Box2D applies no gravity to a sleeping body, so without waking it would hang where it is
        // under the new scale.
        b->SetAwake(true);
        Record(*b, BodyPush::Kind::GravityScale, value);
    }
}

void Rigidbody2D::SetLinearDrag(float value) {
    linearDamping = value;
    if (b2Body* b = Body()) {
        // No wake-up is needed: a sleeping body has no velocity to damp.
        b->SetLinearDamping(value);
        Record(*b, BodyPush::Kind::LinearDamping, value);
    }
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDamping = value;
    if (b2Body* b = Body()) {
        b->SetAngularDamping(value);
        Record(*b, BodyPush::Kind::AngularDamping, value);
    }
}

Vec2 Rigidbody2D::velocity() const {
    b2Body* b = Body();
    return b ? FromB2(b->GetLinearVelocity()) : linearVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 value) {
    if (!SaneSpeed(ToB2(value))) return;  // one NaN would spread through every body it touches
    // Stored even when there is no body, so that OnEnable can start the next one with it.
    linearVelocity = value;
    b2Body* b = Body();
    if (!b || b->GetType() == b2_staticBody) return;
    if (type == RigidbodyType2D::Dynamic && b->GetType() == b2_kinematicBody) return;  // frozen in place
    b->SetLinearVelocity(ToB2(value));
    Record(*b, BodyPush::Kind::Velocity, value.x, value.y);
    // Setting zero leaves a sleeping body asleep.
    if (value.SqrLength() > 0) b->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
    b2Body* b = Body();
    return b ? b->GetAngularVelocity() * Rad2Deg : angularSpeed;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!SaneSpeed(degreesPerSecond)) return;
    angularSpeed = degreesPerSecond;
    b2Body* b = Body();
    if (!b || b->GetType() == b2_staticBody) return;
    if (type == RigidbodyType2D::Dynamic && b->GetType() == b2_kinematicBody) return;
    // Callers speak in degrees, Box2D and the recorder in radians: 180 goes in as about 3.14.
    b->SetAngularVelocity(degreesPerSecond * Deg2Rad);
    Record(*b, BodyPush::Kind::AngularVelocity, degreesPerSecond * Deg2Rad);
    if (degreesPerSecond != 0) b->SetAwake(true);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
    if (constraintFlags == value) return;
    constraintFlags = value;
    // The frozen axis is pinned where the body is now, not where an earlier constraint held it;
    // PostStep reads this.
    if (b2Body* b = Body()) heldPosition = FromB2(b->GetPosition());
    ApplyType();
}

void Rigidbody2D::SetFixedRotation(bool value) {
    // Only the rotation bit changes, so frozen position axes stay frozen.
    SetConstraints(value ? constraintFlags | RigidbodyConstraints2D::FreezeRotation
                         : constraintFlags & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D value) {
    detection = value;
    // Box2D already sweeps moving bodies against static ones; the bullet flag adds sweeping
    // against other moving bodies.
    if (b2Body* b = Body()) b->SetBullet(value == CollisionDetectionMode2D::Continuous);
}

// Reads the body, not the transform: after code moves the transform, this still gives the old
// place until the next PreStep pushes the new one.
Vec2 Rigidbody2D::position() const {
    b2Body* b = Body();
    return b ? FromB2(b->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    b2Body* b = Body();
    return b ? b->GetAngle() * Rad2Deg : transform().rotation();
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    b2Body* b = Body();
    return b ? FromB2(b->GetWorldCenter()) : position();
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    b2Body* b = Body();
    // Includes the spin: a body moving at (1, 0) and turning at 2 radians per second gives (1, 6)
    // at a point 3 to the right of its centre of mass.
    return b ? FromB2(b->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vec2{};
}

// Ignored, and not recorded, unless Box2D treats the body as dynamic, which leaves out one frozen
// in place. A force acts over the coming step, an impulse at once: on mass 2 with a step of 0.02,
// a force of 10 adds 0.1 to the speed and an impulse of 10 adds 5.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = Body();
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyForceToCenter(ToB2(force), true);
    else
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
    Record(*b, mode == ForceMode2D::Force ? BodyPush::Kind::Force : BodyPush::Kind::Impulse, force.x, force.y);
}

// `at` is a world point, and off the centre of mass the push also turns the body: (0, 10) applied
// 0.5 to the right of it gives a torque of 5.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 at, ForceMode2D mode) {
    b2Body* b = Body();
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyForce(ToB2(force), ToB2(at), true);
    else
        b->ApplyLinearImpulse(ToB2(force), ToB2(at), true);
    Record(*b, mode == ForceMode2D::Force ? BodyPush::Kind::ForceAt : BodyPush::Kind::ImpulseAt, force.x, force.y,
           at.x, at.y);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = Body();
    if (!b || b->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        b->ApplyTorque(torque, true);
    else
        b->ApplyAngularImpulse(torque, true);
    Record(*b, mode == ForceMode2D::Force ? BodyPush::Kind::Torque : BodyPush::Kind::AngularImpulse, torque);
}

// Only queues the target; a later call before the step replaces it. PreStepChanged turns it into a
// velocity, so the body sweeps there and hits things on the way instead of jumping.
void Rigidbody2D::MovePosition(Vec2 target) {
    moveTarget = target;
    hasMoveTarget = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    rotationTarget = degrees;
    hasRotationTarget = true;
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = Body();
    return b && b->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = Body()) {
        b->SetAwake(true);
        Record(*b, BodyPush::Kind::Awake, 1);
    }
}

void Rigidbody2D::Sleep() {
    if (b2Body* b = Body()) {
        // Box2D also clears the body's velocities and pending forces when it is put to sleep.
        b->SetAwake(false);
        Record(*b, BodyPush::Kind::Awake, 0);
    }
}

// Counts the parents, 0 for a root. PhysicsWorld sorts by this so that parents run PostStep before
// their children.
int Rigidbody2D::HierarchyDepth() const {
    int depth = 0;
    for (const Transform* t = transform().parent(); t; t = t->parent()) ++depth;
    return depth;
}

void Rigidbody2D::PreStep(float dt) {
    // The raw pointer will do: only bodies in the world's list get here, and Reset empties that
    // list along with the world.
    b2Body* b = body;
    if (!b) return;
    // Unchanged since the last look and no move queued: only the awake state is noted.
    if (synced->WorldStamp() == poseStamp && !hasMoveTarget && !hasRotationTarget) {
        awakeBeforeStep = b->IsAwake();
        return;
    }
    PreStepChanged(dt);
}

// The slower half of PreStep, for a transform whose stamp moved or a body with a queued move. A
// jump made by code is applied first, so a queued move starts from the new place.
void Rigidbody2D::PreStepChanged(float dt) {
    b2Body* b = body;
    // Unchanged since the last look: the comparison below would come out as it did then.
    const Transform& t = *synced;
    uint64_t stamp = t.WorldStamp();
    bool looked = stamp == poseStamp;
    poseStamp = stamp;
    const Transform::WorldPose& pose = t.World();
    Vec3 p = pose.position;
    float r = pose.rotation;
    // The comparison is exact, which works because PostStep remembers the values the transform
    // reads back. Depth is left out, as the physics is flat. A pose that is out of range or not
    // finite never reaches Box2D; the body stays put.
    if (!looked && (p.x != syncedPosition.x || p.y != syncedPosition.y || r != syncedRotation) &&
        InWorld(b2Vec2{p.x, p.y}) && std::isfinite(r)) {
        // Code moved the transform: the body jumps there.
        b->SetTransform({p.x, p.y}, r * Deg2Rad);
        Record(*b, BodyPush::Kind::Pose, p.x, p.y, r * Deg2Rad);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        syncedPosition = p;
        syncedRotation = r;
        // PostStep compares against these, so a body that jumped and then stayed still is not
        // written back.
        bodyPosition = FromB2(b->GetPosition());
        bodyAngle = b->GetAngle();
        // A frozen axis follows a move made by code; otherwise PostStep would drag the body back
        // to the old place.
        heldPosition = p.xy();
    }
    // Noted after a jump may have woken the body but before a queued move does; PostStep checks
    // the move flags separately.
    awakeBeforeStep = b->IsAwake();
    if (b->GetType() == b2_staticBody) {
        // Velocity does not move a static body, so its queued moves are dropped rather than left
        // for later.
        hasMoveTarget = hasRotationTarget = false;
        return;
    }
    if (hasMoveTarget) {
        velocityBeforeMove = FromB2(b->GetLinearVelocity());
        // The speed that covers the distance in one step: from x 2 to x 3 with dt 0.02 it is 50.
        // Anything in the way can still stop the body short. The old velocity is saved above for
        // PostStep to restore.
        b->SetLinearVelocity(ToB2((moveTarget - FromB2(b->GetPosition())) / dt));
        Record(*b, BodyPush::Kind::Velocity, b->GetLinearVelocity().x, b->GetLinearVelocity().y);
        b->SetAwake(true);
    }
    if (hasRotationTarget) {
        angularVelocityBeforeMove = b->GetAngularVelocity();
        b->SetAngularVelocity((rotationTarget * Deg2Rad - b->GetAngle()) / dt);
        Record(*b, BodyPush::Kind::AngularVelocity, b->GetAngularVelocity());
        b->SetAwake(true);
    }
}

void Rigidbody2D::PostStep() {
    b2Body* b = body;
    if (!b || b->GetType() == b2_staticBody) return;
    bool holdX = HasConstraint(constraintFlags, RigidbodyConstraints2D::FreezePositionX);
    bool holdY = HasConstraint(constraintFlags, RigidbodyConstraints2D::FreezePositionY);
    // Box2D cannot lock a single axis, so that case is held by hand below. With both axes frozen
    // the body is already kinematic.
    bool holdOne = holdX != holdY && b->GetType() == b2_dynamicBody;
    // Asleep before and after the step: Box2D did not move it (waking resets the sleep timer, so a
    // body cannot be woken, moved and put to sleep within one step).
    if (!awakeBeforeStep && !b->IsAwake() && !hasMoveTarget && !hasRotationTarget && !holdOne) return;
    // Puts back the velocity from before the move; otherwise the body would fly on at the speed
    // that carried it to the target.
    if (hasMoveTarget) {
        b->SetLinearVelocity(ToB2(velocityBeforeMove));
        Record(*b, BodyPush::Kind::Velocity, velocityBeforeMove.x, velocityBeforeMove.y);
        hasMoveTarget = false;
    }
    if (hasRotationTarget) {
        b->SetAngularVelocity(angularVelocityBeforeMove);
        Record(*b, BodyPush::Kind::AngularVelocity, angularVelocityBeforeMove);
        hasRotationTarget = false;
    }
    if (holdOne) {
        b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        // Pins the frozen axis and leaves the other alone: with X held at 4, a body at (4.1, 7)
        // moving at (1, -3) ends at (4, 7) moving at (0, -3).
        if (holdX) p.x = heldPosition.x, v.x = 0;
        if (holdY) p.y = heldPosition.y, v.y = 0;
        b->SetTransform(p, b->GetAngle());
        b->SetLinearVelocity(v);
        Record(*b, BodyPush::Kind::Pose, p.x, p.y, b->GetAngle());
        Record(*b, BodyPush::Kind::Velocity, v.x, v.y);
    }
    Vec2 p = FromB2(b->GetPosition());
    float angle = b->GetAngle();
    if (p == bodyPosition && angle == bodyAngle) return;  // resting or asleep: nothing to write
    // What SetPosition and SetRotation do, with the parent's pose looked up once.
    Transform& t = *synced;
    // Box2D knows no depth, so the transform keeps its own z.
    float z = t.World().position.z;
    float degrees = angle * Rad2Deg;
    if (Transform* parent = t.parent()) {
        const Transform::WorldPose& up = parent->World();
        Vec3 s = up.scale;
        Vec2 d = Rotate(p - up.position.xy(), -up.rotation);
        // Undoes the parent's position, rotation and scale in that order. With a parent at (10,
        // 0), turned 90 degrees and scaled by 2, a body at (10, 4) is 4 along the parent's x axis,
        // so its local position is (2, 0). An axis scaled to zero gives 0 instead of a division by
        // zero.
        t.SetLocalPose({s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, z - up.position.z}, degrees - up.rotation);
    } else {
        t.SetLocalPose(Vec3(p, z), degrees);
    }
    // Remember what the transform reads back, so only real changes by code count as moves.
    const Transform::WorldPose& now = t.World();
    syncedPosition = now.position;
    syncedRotation = now.rotation;
    // Taken after our own write, so the next PreStep leaves early unless something else moves the
    // transform.
    poseStamp = writtenStamp = t.WorldStamp();
    // The body's own values, not the transform's rounded ones, since the next PostStep compares
    // them with the body again.
    bodyPosition = p;
    bodyAngle = angle;
}

void Rigidbody2D::Fields(FieldVisitor& f) {
    // Saving takes the velocities the body has now, not those last set by code.
    if (!f.Reading()) PullFromBody();
    EnumField(f, "bodyType", type, BodyTypeNames);
    f("mass", massValue);
    f("useAutoMass", autoMass);
    f("gravityScale", gravity);
    f("linearDrag", linearDamping);
    f("angularDrag", angularDamping);
    f("velocity", linearVelocity);
    f("angularVelocity", angularSpeed);
    if (f.Reading()) {
        // Data without this key leaves the current constraints alone.
        if (auto it = f.Data().find("constraints"); f.Data().is_object() && it != f.Data().end())
            constraintFlags = ConstraintsFromJson(*it);
    } else {
        // Written as a number, which ConstraintsFromJson reads back.
        f.Data()["constraints"] = static_cast<int>(constraintFlags);
    }
    bool freezeRotation = fixedRotation();
    f("fixedRotation", freezeRotation);
    // Comes after the constraints, so fixedRotation decides the rotation bit when the two
    // disagree.
    constraintFlags = freezeRotation ? constraintFlags | RigidbodyConstraints2D::FreezeRotation
                                     : constraintFlags & ~RigidbodyConstraints2D::FreezeRotation;
    EnumField(f, "collisionDetection", detection, DetectionNames);
    if (!f.Reading()) return;
    // The visitor writes the field directly, past SetMass, so the lower limit is applied again.
    massValue = std::max(massValue, 1e-4f);
    if (b2Body* b = Body()) {
        b->SetGravityScale(gravity);
        b->SetLinearDamping(linearDamping);
        b->SetAngularDamping(angularDamping);
        b->SetBullet(detection == CollisionDetectionMode2D::Continuous);
        // Must come before the velocities: SetVelocity and SetAngularVelocity skip a body that is
        // static or frozen, so one just read as dynamic has to change type first.
        ApplyType();
        SetVelocity(linearVelocity);
        SetAngularVelocity(angularSpeed);
    }
}

}  // namespace Engine
