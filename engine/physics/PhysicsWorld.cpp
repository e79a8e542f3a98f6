#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Changes.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

using namespace PhysicsInternal;

/// Box2D removes joints with their bodies; the joint components hear of it here.
class JointGoodbyes final : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = static_cast<Joint2D*>(Object::Find(Unpack(joint->GetUserData().pointer)))) j->ForgetJoint();
    }
    void SayGoodbye(b2Fixture*) override {}
};

template <class T>
T* Resolve(ObjectId id) {
    return static_cast<T*>(Object::Find(id));
}

/// A list of the world's components by pointer, in the order they joined, with their ids: the
/// pointers are used as they are unless some object was freed since the last look.
template <class T>
struct Members {
    std::vector<ObjectId> ids;
    std::vector<T*> live;
    uint64_t freesSeen = 0;
    uint64_t version = 0;  // moves whenever the list does

    void Add(T& c) {
        if (std::find(ids.begin(), ids.end(), c.Id()) != ids.end()) return;
        ids.push_back(c.Id());
        live.push_back(&c);
        ++version;
    }
    void Remove(T& c) {
        auto it = std::find(ids.begin(), ids.end(), c.Id());
        if (it == ids.end()) return;
        live.erase(live.begin() + (it - ids.begin()));
        ids.erase(it);
        ++version;
    }
    void Clear() {
        ids.clear();
        live.clear();
        ++version;
    }
    /// The live members, dropping those freed without leaving (a torn-down world, a test's object).
    const std::vector<T*>& Resolve() {
        uint64_t frees = ObjectsFreed();
        if (frees == freesSeen) return live;
        freesSeen = frees;
        ++version;
        live.clear();
        size_t kept = 0;
        for (ObjectId id : ids)
            if (auto* c = static_cast<T*>(Object::Find(id))) {
                ids[kept++] = id;
                live.push_back(c);
            }
        ids.resize(kept);
        return live;
    }
};

/// Objects being deactivated or destroyed are not told about contacts they are leaving.
bool CanReceive(const Component& c) {
    return c.isActiveAndEnabled() && !c.IsDestroying() && !c.gameObject().IsDestroying() &&
           c.gameObject().activeInHierarchy();
}

/// The components told about a collider's contacts: its object's, and its body's object's.
void Receivers(const Collider2D& collider, std::vector<ObjectId>& ids) {
    ids.clear();
    for (auto& c : collider.gameObject().Components()) ids.push_back(c->Id());
    if (Rigidbody2D* rb = collider.attachedRigidbody(); rb && &rb->gameObject() != &collider.gameObject())
        for (auto& c : rb->gameObject().Components()) ids.push_back(c->Id());
}

Collision2D MakeCollision(const ContactEvent& e, bool sideA, Collider2D& mine, Collider2D& theirs) {
    Collision2D col;
    col.collider = &theirs;
    col.otherCollider = &mine;
    col.rigidbody = theirs.attachedRigidbody();
    col.otherRigidbody = mine.attachedRigidbody();
    col.gameObject = &theirs.gameObject();
    col.transform = &theirs.transform();
    if (e.begin) {
        col.contactCount = e.pointCount;
        col.points[0] = e.points[0];
        col.points[1] = e.points[1];
        col.normal = sideA ? -e.normal : e.normal;  // Box2D's normal runs from a to b
    }
    Vec2 selfVelocity = sideA ? e.velocityA : e.velocityB;
    Vec2 otherVelocity = sideA ? e.velocityB : e.velocityA;
    col.relativeVelocity = otherVelocity - selfVelocity;
    return col;
}

/// One side of a contact event: every live component of that collider's objects hears it.
void SendSide(const ContactEvent& e, bool sideA, std::vector<ObjectId>& receivers) {
    ObjectId self = sideA ? e.a : e.b;
    ObjectId other = sideA ? e.b : e.a;
    Collider2D* me = Resolve<Collider2D>(self);
    if (!me) return;
    Receivers(*me, receivers);
    for (ObjectId id : receivers) {
        auto* receiver = Resolve<Component>(id);
        if (!receiver || !CanReceive(*receiver)) continue;
        // Handlers may destroy or unload anything: look both colliders up again for each call.
        Collider2D* mine = Resolve<Collider2D>(self);
        Collider2D* theirs = Resolve<Collider2D>(other);
        if (!mine || !theirs) return;
        if (e.trigger) {
            if (e.begin)
                receiver->OnTriggerEnter2D(*theirs);
            else
                receiver->OnTriggerExit2D(*theirs);
        } else {
            Collision2D col = MakeCollision(e, sideA, *mine, *theirs);
            if (e.begin)
                receiver->OnCollisionEnter2D(col);
            else
                receiver->OnCollisionExit2D(col);
        }
    }
}

const bool resetHook = TestHooks::Add([] { PhysicsWorld::Get().Reset(); });

PhysicsRecorder* recorder = nullptr;

}  // namespace

PhysicsRecorder* Recorder() { return recorder; }
void SetRecorder(PhysicsRecorder* r) { recorder = r; }

struct PhysicsWorld::Impl {
    std::unique_ptr<b2World> world;
    ContactRecorder contacts;
    LayerContactFilter filter;
    JointGoodbyes goodbyes;
    b2Body* ground = nullptr;
    uint32_t epoch = 1;
    bool gravitySet = false;
    bool stepping = false;
    bool dispatching = false;
    uint64_t steps = 0;
    uint64_t matrixVersion = 0;
    Members<Rigidbody2D> bodies;
    Members<Collider2D> colliders;
    Members<Joint2D> joints;
    Members<AreaEffector2D> effectors;
    // Kept between steps so a step allocates nothing.
    std::vector<std::pair<int, Rigidbody2D*>> moving;
    uint64_t movingBodies = ~0ull, movingHierarchy = ~0ull;  // what `moving` was sorted for
    std::vector<Joint2D*> jointsWalked;
    std::vector<ObjectId> receivers;
    std::vector<ContactEvent> batch;

    Impl() {
        receivers.reserve(32);
        batch.reserve(64);  // trades places with the recorder's events
    }
    void Make() {
        world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        world->SetContactListener(&contacts);
        world->SetContactFilter(&filter);
        world->SetDestructionListener(&goodbyes);
    }
    void EnsureGravity() {
        if (gravitySet) return;
        world->SetGravity(ToB2(Physics::DefaultGravity()));
        gravitySet = true;
    }
};

PhysicsWorld& PhysicsWorld::Get() {
    // Never freed: components destroyed at exit must not outlive it.
    static PhysicsWorld* world = [] {
        auto* w = new PhysicsWorld();
        Loop().AddSystem(w);
        return w;
    }();
    return *world;
}

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) { impl->Make(); }

PhysicsWorld::~PhysicsWorld() = default;

b2World& PhysicsWorld::B2() const { return *impl->world; }
uint32_t PhysicsWorld::Epoch() const { return impl->epoch; }
uint64_t PhysicsWorld::StepCount() const { return impl->steps; }
int PhysicsWorld::BodyCount() const { return impl->world->GetBodyCount(); }
int PhysicsWorld::JointCount() const { return impl->world->GetJointCount(); }

Vec2 PhysicsWorld::Gravity() {
    impl->EnsureGravity();
    return FromB2(impl->world->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl->world->SetGravity(ToB2(gravity));
    impl->gravitySet = true;
    for (b2Body* b = impl->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

b2Body* PhysicsWorld::GroundBody() {
    if (!impl->ground) {
        b2BodyDef def;
        impl->ground = impl->world->CreateBody(&def);
    }
    return impl->ground;
}

void PhysicsWorld::Add(Rigidbody2D& body) { impl->bodies.Add(body); }
void PhysicsWorld::Remove(Rigidbody2D& body) { impl->bodies.Remove(body); }
void PhysicsWorld::Add(Collider2D& collider) { impl->colliders.Add(collider); }
void PhysicsWorld::Remove(Collider2D& collider) { impl->colliders.Remove(collider); }
void PhysicsWorld::Add(Joint2D& joint) { impl->joints.Add(joint); }
void PhysicsWorld::Remove(Joint2D& joint) { impl->joints.Remove(joint); }
void PhysicsWorld::Add(AreaEffector2D& effector) { impl->effectors.Add(effector); }
void PhysicsWorld::Remove(AreaEffector2D& effector) { impl->effectors.Remove(effector); }

bool PhysicsWorld::IsTouching(ObjectId a, ObjectId b) const { return impl->contacts.Touching(a, b); }

void PhysicsWorld::Reset() {
    impl->world->SetContactListener(nullptr);
    impl->world->SetDestructionListener(nullptr);
    impl->world.reset();
    impl->contacts.Clear();
    impl->ground = nullptr;
    impl->bodies.Clear();
    impl->colliders.Clear();
    impl->joints.Clear();
    impl->effectors.Clear();
    impl->steps = 0;
    impl->gravitySet = false;
    impl->stepping = false;
    impl->dispatching = false;
    ++impl->epoch;
    impl->Make();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || impl->stepping) return;
    impl->EnsureGravity();
    impl->stepping = true;
    PreStep(dt);
    if (recorder) recorder->BeforeStep(*impl->world);
    impl->world->Step(dt, VelocityIterations, PositionIterations);
    PostStep(dt);
    impl->stepping = false;
    ++impl->steps;
    DispatchContacts();
}

void PhysicsWorld::PreStep(float dt) {
    // Nothing here runs game code, so the lists cannot change under the loops.
    const auto& colliders = impl->colliders.Resolve();
    const auto& bodies = impl->bodies.Resolve();
    const auto& joints = impl->joints.Resolve();
    const auto& effectors = impl->effectors.Resolve();
    uint64_t matrix = Physics::MatrixVersion();
    bool refilter = matrix != impl->matrixVersion;
    impl->matrixVersion = matrix;
    uint32_t epoch = impl->epoch;
    for (Collider2D* c : colliders) {
        if (refilter) c->Refilter();
        c->SyncBeforeStep(epoch);
    }
    for (Rigidbody2D* rb : bodies) rb->PreStep(dt);
    for (Joint2D* j : joints) j->PreStep();
    for (AreaEffector2D* e : effectors) e->ApplyForces();
}

void PhysicsWorld::PostStep(float dt) {
    // Parents before children, so a child's world pose is written after its parent moved.
    // The order changes only with the list of bodies or the hierarchy: sorted again only then.
    auto& moving = impl->moving;
    if (impl->movingBodies != impl->bodies.version || impl->movingHierarchy != HierarchyVersion()) {
        impl->movingBodies = impl->bodies.version;
        impl->movingHierarchy = HierarchyVersion();
        moving.clear();
        for (Rigidbody2D* rb : impl->bodies.live) moving.push_back({rb->HierarchyDepth(), rb});
        // A stable insertion sort: it needs no buffer.
        for (size_t i = 1; i < moving.size(); ++i)
            for (size_t k = i; k > 0 && moving[k].first < moving[k - 1].first; --k)
                std::swap(moving[k], moving[k - 1]);
    }
    for (auto& [depth, rb] : moving) rb->PostStep();
    // Breaking disables a joint, which edits the list: walk a copy.
    auto& joints = impl->jointsWalked;
    joints.assign(impl->joints.live.begin(), impl->joints.live.end());  // nothing is freed during a step
    for (Joint2D* j : joints) j->CheckBreak(1.0f / dt);
}

void PhysicsWorld::DispatchContacts() {
    // Events raised by handlers (a collider switched off) wait behind the ones already queued.
    if (impl->dispatching) return;
    impl->dispatching = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{impl->dispatching};
    std::vector<ContactEvent>& pending = impl->contacts.events;
    std::vector<ContactEvent>& batch = impl->batch;
    while (!pending.empty()) {
        batch.clear();
        batch.swap(pending);  // the two buffers trade places and keep their room
        for (const ContactEvent& e : batch) {
            if (!Resolve<Collider2D>(e.a) || !Resolve<Collider2D>(e.b)) continue;
            SendSide(e, true, impl->receivers);
            SendSide(e, false, impl->receivers);
        }
    }
    batch.clear();
}

uint64_t PhysicsWorld::StateHash() const { return HashBodies(*impl->world); }

}  // namespace Engine
