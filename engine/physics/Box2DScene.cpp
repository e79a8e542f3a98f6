/*
 * Builds a plain Box2D world straight from a scene file's JSON, without creating game objects.
 * Flatten turns the object tree into a list of nodes with world poses, and creates the physics
 * components merely to read their fields and fill Box2D definitions. FromFile then works in passes
 * whose order matters: bodies, fixtures, masses, joints. The result can be stepped, counted and
 * hashed, and a scene that fails to build gives null instead of a partial world.
 */
#include "engine/physics/Box2DScene.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Console.h"

namespace Engine {
namespace {

using namespace PhysicsInternal;

// Component types not listed here are skipped before anything is created, so an AreaEffector2D in
// the file, for example, has no effect in this world.
constexpr const char* PhysicsTypes[] = {"Rigidbody2D",       "BoxCollider2D",     "CircleCollider2D",
                                        "CapsuleCollider2D", "PolygonCollider2D", "EdgeCollider2D",
                                        "HingeJoint2D",      "FrictionJoint2D",   "DistanceJoint2D"};

struct Part {
    std::unique_ptr<Component> component;
    // Kept after the fields are read because the joint pass still needs "connectedBody" from it.
    Json def;
};

/// One object of the file, with its world pose worked out as Transform does.
struct Node {
    std::string path;
    // An index into the node list, -1 for a root. A pointer would dangle when the list grows.
    int parent = -1;
    int layer = 0;
    Vec2 position{};
    float rotation = 0;
    Vec2 scale{1, 1};
    std::vector<Part> parts;
    // Points into `parts`; it stays valid when the node is moved, since the component itself lives
    // on the heap.
    Rigidbody2D* rb = nullptr;
    // Owned by the b2World, and set only for a node with its own Rigidbody2D.
    b2Body* body = nullptr;
};

bool IsPhysicsType(const std::string& type) {
    return std::find_if(std::begin(PhysicsTypes), std::end(PhysicsTypes), [&](const char* t) { return type == t; }) !=
           std::end(PhysicsTypes);
}

// Appends the object, then its children, so a parent always has a lower index than its children.
// An inactive object or a template placement returns early and takes its whole subtree with it.
void Flatten(const Json& def, int parent, std::vector<Node>& nodes) {
    if (def.contains("template")) {
        Console::Warning("Box2DScene: template placements are not built");
        return;
    }
    if (!def.value("active", true)) return;
    Node n;
    n.parent = parent;
    // Paths look like "/Car/Wheel", with a leading slash. Joints find their target by comparing
    // "connectedBody" with this text exactly.
    n.path =
        (parent >= 0 ? nodes[static_cast<size_t>(parent)].path : std::string()) + "/" + def.value("name", "GameObject");
    n.layer = (def.contains("layer") ? DecodeNumber<int>(def["layer"]) : 0);
    Vec2 local{};
    if (auto it = def.find("position"); it != def.end())
        local = {DecodeNumber<float>(it->at(0)), DecodeNumber<float>(it->at(1))};
    float localRotation = (def.contains("rotation") ? DecodeNumber<float>(def["rotation"]) : 0.0f);
    Vec2 localScale{1, 1};
    // A single number scales both axes: 2 means {2, 2}.
    if (auto it = def.find("scale"); it != def.end())
        localScale = it->is_number() ? Vec2{it->get<float>(), it->get<float>()}
                                     : Vec2{DecodeNumber<float>(it->at(0)), DecodeNumber<float>(it->at(1))};
    if (parent >= 0) {
        const Node& p = nodes[static_cast<size_t>(parent)];
        // The parent's scale applies before its rotation. With a parent at (10, 0), rotated by 90
        // and scaled by 2, a child at (1, 0) becomes (2, 0), turns to (0, 2) and lands at (10, 2).
        n.position = p.position + Rotate({local.x * p.scale.x, local.y * p.scale.y}, p.rotation);
        n.rotation = p.rotation + localRotation;
        n.scale = {p.scale.x * localScale.x, p.scale.y * localScale.y};
    } else {
        n.position = local;
        n.rotation = localRotation;
        n.scale = localScale;
    }
    for (const Json& cdef : def.value("components", Json::array())) {
        std::string type = cdef.value("type", "");
        if (!IsPhysicsType(type) || !cdef.value("enabled", true)) continue;
        Part part{ComponentRegistry::Create(type), cdef};
        if (!part.component) continue;
        FieldVisitor v(FieldVisitor::Mode::Read, part.def, nullptr);
        part.component->Fields(v);
        if (auto* rb = dynamic_cast<Rigidbody2D*>(part.component.get()); rb && !n.rb) n.rb = rb;
        n.parts.push_back(std::move(part));
    }
    // `n` is moved from here on and the list may have reallocated, so the recursion passes an
    // index.
    nodes.push_back(std::move(n));
    int self = static_cast<int>(nodes.size()) - 1;
    for (const Json& child : def.value("children", Json::array())) Flatten(child, self, nodes);
}

}  // namespace

struct Box2DScene::Impl {
    std::unique_ptr<b2World> world;
    LayerContactFilter filter;
    std::vector<Node> nodes;
    b2Body* ground = nullptr;

    // Made on first use, so only a scene with a joint to the world gets this extra body. A default
    // b2BodyDef is a static body at the origin.
    b2Body* Ground() {
        if (!ground) {
            b2BodyDef def;
            ground = world->CreateBody(&def);
        }
        return ground;
    }
    // The nearest node with a body, starting with `node` itself and going up through its parents;
    // -1 when there is none. This is how a collider on a child object joins the body of the object
    // above it.
    int Owner(int node) const {
        for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
            if (nodes[static_cast<size_t>(i)].body) return i;
        return -1;
    }
    const Node* Find(const std::string& path) const {
        for (const Node& n : nodes)
            if (n.path == path) return &n;
        return nullptr;
    }
};

Box2DScene::Box2DScene() : impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
Box2DScene::~Box2DScene() = default;

std::unique_ptr<Box2DScene> Box2DScene::Load(const std::string& sceneName) {
    auto file = Assets::LoadJson("scenes/" + sceneName + ".json");
    return file ? FromFile(*file) : nullptr;
}

// Stops at the first problem and returns null; whatever was built by then is freed with `scene`.
// The catch covers reading the objects, where a value of the wrong JSON type throws.
std::unique_ptr<Box2DScene> Box2DScene::FromFile(const Json& sceneFile) {
    auto scene = std::unique_ptr<Box2DScene>(new Box2DScene());
    Impl& s = *scene->impl;
    try {
        for (const Json& def : sceneFile.value("objects", Json::array())) Flatten(def, -1, s.nodes);
    } catch (const std::exception& e) {
        Console::Error(std::string("Box2DScene: ") + e.what());
        return nullptr;
    }
    s.world = std::make_unique<b2World>(ToB2(Physics::DefaultGravity()));
    // Box2D keeps only the pointer, so the filter lives in the heap-allocated Impl, whose address
    // does not change.
    s.world->SetContactFilter(&s.filter);

    for (Node& n : s.nodes) {
        if (!n.rb) continue;
        b2BodyDef def;
        n.rb->FillBodyDef(def);
        // Set after FillBodyDef so that the pose worked out by Flatten is the one used.
        def.position = ToB2(n.position);
        def.angle = n.rotation * Deg2Rad;
        if (const char* problem = BodyDefProblem(def)) {
            Console::Error("Box2DScene: " + n.path + ": " + problem);
            return nullptr;
        }
        n.body = s.world->CreateBody(&def);
    }
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        Node& n = s.nodes[i];
        for (Part& part : n.parts) {
            auto* collider = dynamic_cast<Collider2D*>(part.component.get());
            if (!collider) continue;
            std::vector<ColliderShape> shapes;
            collider->Shapes(shapes);
            ShapeFrame frame;
            frame.scale = n.scale;
            if (const char* problem = ShapesProblem(shapes, frame)) {
                Console::Error("Box2DScene: " + n.path + ": " + problem);
                return nullptr;
            }
            int owner = s.Owner(static_cast<int>(i));
            b2Body* body;
            if (owner >= 0) {
                const Node& o = s.nodes[static_cast<size_t>(owner)];
                // Brings the collider into the owner's frame: with the owner at (10, 0) rotated by
                // 90 and the collider's object at (10, 2), the difference (0, 2) turns back to (2,
                // 0). Scale stays the node's full world scale, since a Box2D body has none.
                frame.position = Rotate(n.position - o.position, -o.rotation);
                frame.rotation = n.rotation - o.rotation;
                body = o.body;
            } else {
                // With no body above it, each collider gets a static body of its own. It is not
                // stored in the node, so it can be neither an owner nor a joint's target.
                b2BodyDef def;
                def.position = ToB2(n.position);
                def.angle = n.rotation * Deg2Rad;
                if (const char* problem = BodyDefProblem(def)) {
                    Console::Error("Box2DScene: " + n.path + ": " + problem);
                    return nullptr;
                }
                body = s.world->CreateBody(&def);
            }
            std::vector<b2Fixture*> made;
            CreateFixtures(*body, shapes, frame, collider->Material(), n.layer, 0, made);
        }
    }
    // Has to follow the fixtures: Box2D recomputes a body's mass when a fixture with density is
    // added, which would overwrite a mass set earlier.
    for (Node& n : s.nodes)
        if (n.body) ApplyMass(*n.body, n.rb->useAutoMass(), n.rb->mass());
    // Joints come last because a target may stand later in the file than the joint that names it.
    for (Node& n : s.nodes) {
        for (Part& part : n.parts) {
            auto* joint = dynamic_cast<Joint2D*>(part.component.get());
            if (!joint || !n.body) continue;
            JointBodies bodies;
            bodies.own = n.body;
            bodies.ownScale = n.scale;
            std::string target = part.def.value("connectedBody", "");
            if (target.empty()) {
                bodies.connected = s.Ground();
            } else {
                const Node* other = s.Find(target);
                // A joint whose target is not found or has no body is left out, not tied to the
                // ground.
                if (!other || !other->body) continue;
                bodies.connected = other->body;
                bodies.connectedScale = other->scale;
            }
            // A joint from a body to itself is no joint (Box2D asserts on one), as in the engine.
            if (bodies.connected == bodies.own) continue;
            joint->CreateJoint(*s.world, bodies);
        }
    }
    return scene;
}

void Box2DScene::Step(float dt) { impl->world->Step(dt, VelocityIterations, PositionIterations); }
uint64_t Box2DScene::StateHash() const { return HashBodies(*impl->world); }
// Includes the static bodies made for colliders without an owner, and the ground body if a joint
// needed it.
int Box2DScene::BodyCount() const { return impl->world->GetBodyCount(); }
int Box2DScene::JointCount() const { return impl->world->GetJointCount(); }
b2World& Box2DScene::B2() { return *impl->world; }

// Box2D keeps a count of bodies and joints but not of fixtures, so this walks them all.
int Box2DScene::FixtureCount() const {
    int n = 0;
    for (b2Body* b = impl->world->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

}  // namespace Engine
