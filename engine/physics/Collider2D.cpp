/*
 * Gives a collider its Box2D fixtures and keeps them in line with its object. Build asks the
 * subclass for shapes, picks the nearest usable Rigidbody2D or creates a static body, and records
 * the frame, layer and pose it used. SyncBeforeStep passes over unchanged colliders, and
 * SyncChanged compares the others with those records, then rebuilds, refilters or moves the static
 * body. The raw Box2D pointers count only while the stored epoch equals the world's, which is why
 * queries go through Fixtures().
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Console.h"

namespace Engine {
namespace {

using namespace PhysicsInternal;

PhysicsWorld& World() { return PhysicsWorld::Get(); }

/// The collider's frame on its body, composed from the local transforms between the two, so it
/// stays bit for bit the same while only the body moves.
ShapeFrame FrameOn(const Transform& collider, const Transform* body) {
    ShapeFrame frame;
    // Without a Rigidbody2D the static body itself is placed at the collider's pose, so only the
    // scale is left for the frame.
    if (!body) {
        frame.scale = collider.lossyScale().xy();
        return frame;
    }
    // The links between the two, nearest the collider first; deep chains are rare.
    const Transform* inline_[16];
    std::vector<const Transform*> deep;
    size_t count = 0;
    const Transform* t = &collider;
    for (; t && t != body; t = t->parent()) {
        if (count < std::size(inline_))
            inline_[count] = t;
        else
            deep.push_back(t);
        ++count;
    }
    if (!t) {  // not below the body: fall back to world poses
        frame.position = Rotate(collider.position().xy() - body->position().xy(), -body->rotation());
        frame.rotation = collider.rotation() - body->rotation();
        frame.scale = collider.lossyScale().xy();
        return frame;
    }
    Vec2 scale = body->lossyScale().xy();
    // Runs from the link just below the body down to the collider. With body scale 2, a child at
    // (1, 0) turned 90 degrees and a collider at (1, 0) under it, the position becomes (2, 0),
    // then (2, 2). A link's own scale is multiplied in after its position, because it does not
    // affect where the link itself sits.
    for (size_t i = count; i-- > 0;) {
        const Transform& x = i < std::size(inline_) ? *inline_[i] : *deep[i - std::size(inline_)];
        frame.position += Rotate({x.localPosition.x * scale.x, x.localPosition.y * scale.y}, frame.rotation);
        frame.rotation += x.localRotation;
        scale = {scale.x * x.localScale.x, scale.y * x.localScale.y};
    }
    frame.scale = scale;
    return frame;
}

}  // namespace

bool Collider2D::IsTouching(const Collider2D& other) const { return World().IsTouching(Id(), other.Id()); }

// After an epoch change the stored pointers must not be followed, so callers get a shared empty
// list and their loops simply do nothing.
const std::vector<b2Fixture*>& Collider2D::Fixtures() const {
    static const std::vector<b2Fixture*> none;
    return epoch == World().Epoch() ? fixtures : none;
}

b2Body* Collider2D::OwnBody() const { return ownBody && epoch == World().Epoch() ? ownBody : nullptr; }

// The object's own components are tried before its parents'. A Rigidbody2D that is disabled, being
// destroyed or without a Box2D body is passed over and the search goes on upwards; null means the
// collider is to be static.
Rigidbody2D* Collider2D::FindRigidbody() const {
    // Asked at every rebuild (a grip that wakes or sleeps a body): walks the components in
    // place rather than through a list of them.
    for (const GameObject* g = &gameObject(); g; g = g->ParentObject())
        for (const auto& c : g->Components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
                rb && !c->IsDestroying() && rb->isActiveAndEnabled() && rb->Body())
                return rb;
    return nullptr;
}

// Once built, the id recorded by Build answers, even if a search would now find another body. With
// nothing built, the search tells which body a build would choose.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!Fixtures().empty() || OwnBody()) return static_cast<Rigidbody2D*>(Object::Find(attachedBody));
    return FindRigidbody();
}

int Collider2D::layer() const { return gameObject().layer(); }
const std::string& Collider2D::tag() const { return gameObject().tag; }
float Collider2D::depth() const { return transform().position().z; }

void Collider2D::OnEnable() {
    World().Add(*this);
    Build();
}

void Collider2D::OnDisable() {
    World().Remove(*this);
    // Box2D ends a fixture's contacts as it is destroyed, so this has to come before the dispatch
    // that reports those exits.
    DestroyFixtures();
    World().DispatchContacts();  // exits for what it touched, while it still exists
}

// Does not dispatch contacts itself: ShapeChanged does so afterwards, while SyncChanged rebuilds
// without it. A disabled collider only loses its fixtures.
void Collider2D::Rebuild() {
    DestroyFixtures();
    if (isActiveAndEnabled()) Build();
}

void Collider2D::ShapeChanged() {
    // While disabled the new value is merely stored; the Build in OnEnable picks it up.
    if (!isActiveAndEnabled()) return;
    Rebuild();
    World().DispatchContacts();
}

void Collider2D::Build() {
    PhysicsWorld& world = World();
    KeptList<ColliderShape> kept;
    std::vector<ColliderShape>& shapes = kept.list;
    Shapes(shapes);
    Transform& t = transform();
    synced = &t;
    b2Body* target;
    Rigidbody2D* rb = FindRigidbody();
    ShapeFrame frame = FrameOn(t, rb ? &rb->transform() : nullptr);
    // Checked before anything is created, so bad shapes leave the collider without fixtures or a
    // static body.
    if (const char* problem = ShapesProblem(shapes, frame)) {
        Console::Error("collider on " + gameObject().name + ": " + problem + "; no fixtures made");
        return;
    }
    if (rb && !rb->Body()) return;  // its body was refused; said so already
    if (rb) {
        target = rb->Body();
        attachedBody = rb->Id();
    } else {
        Vec3 p = t.position();
        float r = t.rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = r * Deg2Rad;
        if (const char* problem = BodyDefProblem(def)) {
            Console::Error("collider on " + gameObject().name + ": " + problem + "; no fixtures made");
            return;
        }
        ownBody = target = world.B2().CreateBody(&def);
        attachedBody = {};
        // The pose the static body now has; SyncChanged moves the body only when the transform
        // differs from it.
        syncedPosition = p;
        syncedRotation = r;
    }
    // Drops the stamp noted for the previous fixtures, so that it cannot vouch for the new ones.
    poseStamp = 0;
    epoch = world.Epoch();
    filterLayer = gameObject().layer();
    builtPosition = frame.position;
    builtRotation = frame.rotation;
    builtScale = frame.scale;
    // True for a static collider and for one on the same object as its Rigidbody2D. The frame then
    // has no offset or turn, and SyncChanged can compare world scale alone instead of calling
    // FrameOn.
    flatFrame = !rb || &rb->transform() == &t;
    fixtures.clear();
    CreateFixtures(*target, shapes, frame, material, filterLayer, Pack(Id()), fixtures);
    // The body's mass depends on its fixtures, so it is worked out again once they are all in
    // place.
    if (rb) rb->RefreshMass();
}

void Collider2D::DestroyFixtures() {
    PhysicsWorld& world = World();
    // The pointers belong to an earlier epoch: they are dropped without a Box2D call, since
    // destroying through them would touch memory this world does not own.
    if (epoch != world.Epoch()) {
        fixtures.clear();
        ownBody = nullptr;
        attachedBody = {};
        return;
    }
    if (ownBody) {
        // Destroying a body also destroys its fixtures, so they are not removed one by one.
        world.B2().DestroyBody(ownBody);
        ownBody = nullptr;
    } else if (!fixtures.empty()) {
        // The body is taken from a fixture, not from the Rigidbody2D, which may no longer be found
        // or may hold a different body. Mass is refreshed only if it still holds this one.
        b2Body* b = fixtures.front()->GetBody();
        for (b2Fixture* f : fixtures) b->DestroyFixture(f);
        auto* rb = static_cast<Rigidbody2D*>(Object::Find(attachedBody));
        if (rb && rb->Body() == b) rb->RefreshMass();
    }
    fixtures.clear();
    attachedBody = {};
}

void Collider2D::ForgetFixtures() {
    // No Box2D call here: the fixtures went with their body, and an empty list keeps
    // DestroyFixtures from destroying them again.
    fixtures.clear();
    attachedBody = {};
}

void Collider2D::SyncBeforeStep(uint32_t worldEpoch) {
    // Nothing from another epoch can be synced. Past this, a collider set apart from its body goes
    // to SyncChanged every time, because its frame depends on the links in between.
    if (epoch != worldEpoch) return;
    // Most colliders sit on their own body's object and nothing changed: the checks would find so.
    if ((!fixtures.empty() || ownBody) && flatFrame && gameObject().layer() == filterLayer) {
        uint64_t stamp = synced->WorldStamp();
        if (stamp == poseStamp) return;
        // On its body's own object, with the pose its body wrote after the last step: that write
        // moves the body, never the collider on it, and changes no scale.
        if (!ownBody) {
            auto* rb = static_cast<Rigidbody2D*>(Object::Find(attachedBody));
            if (rb && rb->WrittenStamp() == stamp) {
                poseStamp = stamp;
                return;
            }
        }
    }
    SyncChanged();
}

void Collider2D::SyncChanged() {
    if (fixtures.empty() && !ownBody) {
        filterLayer = gameObject().layer();
        return;
    }
    Transform& t = transform();
    // The pose checks compare with what was built or pushed when the stamp was last seen: with the
    // stamp unchanged they would come out the same.
    uint64_t stamp = t.WorldStamp();
    bool moved = stamp != poseStamp;
    poseStamp = stamp;
    const Transform::WorldPose& pose = t.World();
    // Moved or scaled relative to its body (or rescaled when static): make the fixtures again.
    if (flatFrame) {
        // The frame FrameOn gives here: no offset, no turn, the object's world scale.
        if (moved && (pose.scale.x != builtScale.x || pose.scale.y != builtScale.y || builtPosition != Vec2{} ||
                      builtRotation != 0)) {
            // The rebuild already takes the current layer and pose, so the filter and pose steps
            // below are skipped.
            Rebuild();
            return;
        }
    } else {
        auto* rb = static_cast<Rigidbody2D*>(Object::Find(attachedBody));
        ShapeFrame frame = FrameOn(t, rb ? &rb->transform() : nullptr);
        if (frame.position != builtPosition || frame.rotation != builtRotation || frame.scale != builtScale) {
            Rebuild();
            return;
        }
    }
    int now = gameObject().layer();
    if (now != filterLayer) {
        b2Filter filter = LayerFilter(now);
        // Box2D marks the contacts of a fixture for filtering again when its filter is set, so a
        // layer change needs no rebuild.
        for (b2Fixture* f : fixtures) f->SetFilterData(filter);
        filterLayer = now;
    }
    // A collider on a Rigidbody2D is carried by that body; only a static body has to be moved to
    // follow the transform.
    if (!ownBody || !moved) return;
    Vec3 p = pose.position;
    float r = pose.rotation;
    // A change of z alone alters nothing in Box2D and pushes nothing. A pose outside the world or
    // not finite is not pushed either: the body stays at the last accepted pose, and the synced
    // values with it.
    if ((p.x != syncedPosition.x || p.y != syncedPosition.y || r != syncedRotation) && InWorld(b2Vec2{p.x, p.y}) &&
        std::isfinite(r)) {
        ownBody->SetTransform({p.x, p.y}, r * Deg2Rad);
        Record(*ownBody, BodyPush::Kind::Pose, p.x, p.y, r * Deg2Rad);
        syncedPosition = p;
        syncedRotation = r;
    }
}

void Collider2D::Refilter() {
    for (b2Fixture* f : Fixtures()) f->Refilter();
}

void Collider2D::SetIsTrigger(bool value) {
    if (material.isTrigger == value) return;
    material.isTrigger = value;
    ShapeChanged();
}

void Collider2D::SetOffset(Vec2 value) {
    if (offsetValue == value) return;
    offsetValue = value;
    ShapeChanged();
}

// Changes the live fixtures without a rebuild, so contacts carry on. Box2D does not update a
// body's mass when a fixture's density changes, hence the refresh. Negative values become 0.
void Collider2D::SetDensity(float value) {
    material.density = std::max(value, 0.0f);
    for (b2Fixture* f : Fixtures()) f->SetDensity(material.density);
    if (Rigidbody2D* rb = attachedRigidbody()) rb->RefreshMass();
}

void Collider2D::SetFriction(float value) {
    material.friction = std::max(value, 0.0f);
    for (b2Fixture* f : Fixtures()) {
        f->SetFriction(material.friction);
        // A contact stores the friction mixed from its two fixtures when it began, so existing
        // ones must be reset to notice the change. With Box2D's mixing, 0.4 against 0.9 gives 0.6.
        // The list covers the whole body, hence the test for this fixture.
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
            if (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f) e->contact->ResetFriction();
    }
}

void Collider2D::SetBounciness(float value) {
    material.bounciness = std::max(value, 0.0f);
    for (b2Fixture* f : Fixtures()) {
        f->SetRestitution(material.bounciness);
        // Restitution is stored in each contact in the same way, but Box2D keeps the larger of the
        // two: 0.2 against 0.5 gives 0.5.
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
            if (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f) e->contact->ResetRestitution();
    }
}

// Chains have no inside in Box2D, so a point within a closed loop does not count as overlapping.
bool Collider2D::OverlapPoint(Vec2 point) const {
    for (b2Fixture* f : Fixtures())
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

// Takes the least distance over all fixtures and their children, a chain having one child per
// edge. The result is infinity when nothing is built.
float Collider2D::Distance(Vec2 point) const {
    float best = std::numeric_limits<float>::infinity();
    for (b2Fixture* f : Fixtures())
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            best = std::min(best, PointDistance(point, *f, child));
    return best;
}

Vec2 Collider2D::ClosestPoint(Vec2 point) const {
    if (Fixtures().empty() || OverlapPoint(point)) return point;
    float best = std::numeric_limits<float>::infinity();
    Vec2 closest = point;
    for (b2Fixture* f : Fixtures())
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            float d = 0;
            Vec2 at = PointClosest(point, *f, child, d);
            // Strictly less, so the first piece found wins a tie.
            if (d < best) {
                best = d;
                closest = at;
            }
        }
    return closest;
}

void Collider2D::Bounds(Vec2& min, Vec2& max) const {
    min = max = {};
    // Tells the first box from later ones. Merging into the zero corners instead would stretch a
    // box from 3 to 5 into one from 0 to 5.
    bool any = false;
    for (b2Fixture* f : Fixtures())
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
            if (f->GetShape()->GetType() != b2Shape::e_circle) {  // without the collision skin
                box.lowerBound += b2Vec2(b2_polygonRadius, b2_polygonRadius);
                box.upperBound -= b2Vec2(b2_polygonRadius, b2_polygonRadius);
            }
            if (!any) {
                min = FromB2(box.lowerBound);
                max = FromB2(box.upperBound);
                any = true;
            } else {
                min = {std::min(min.x, box.lowerBound.x), std::min(min.y, box.lowerBound.y)};
                max = {std::max(max.x, box.upperBound.x), std::max(max.y, box.upperBound.y)};
            }
        }
}

// Only moves the values and rebuilds nothing. A subclass calls this first, then visits its own
// fields, and calls ShapeChanged last when reading, so one rebuild sees them all.
void Collider2D::BaseFields(FieldVisitor& f) {
    f("isTrigger", material.isTrigger);
    f("offset", offsetValue);
    f("density", material.density);
    f("friction", material.friction);
    f("bounciness", material.bounciness);
}

}  // namespace Engine
