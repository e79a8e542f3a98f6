/*
 * Builds simple physics objects in a scene and records the contact callbacks a component receives.
 * The box helpers all go through MakeBox, which sets layer and position before adding components,
 * so body and collider start out in the right place. ContactLog turns callbacks into text lines
 * that a test can compare or count.
 */
#include "support/PhysicsObjects.h"

#include <algorithm>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"

using namespace Engine;

namespace TestSupport {

GameObject* MakeBox(Scene& scene, const std::string& name, Vec2 position, Vec2 size, const RigidbodyType2D* bodyType,
                    int layer) {
    GameObject* go = scene.CreateObject(name);
    go->SetLayer(layer);
    go->transform().SetLocalPosition(Vec3(position, 0));
    // A null `bodyType` means no Rigidbody2D at all, which is how StaticBox makes its boxes.
    if (bodyType) go->AddComponent<Rigidbody2D>()->SetBodyType(*bodyType);
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    return go;
}

GameObject* StaticBox(Scene& scene, const std::string& name, Vec2 position, Vec2 size, int layer) {
    return MakeBox(scene, name, position, size, nullptr, layer);
}

GameObject* DynamicBox(Scene& scene, const std::string& name, Vec2 position, Vec2 size, int layer) {
    RigidbodyType2D dynamic = RigidbodyType2D::Dynamic;
    // The address of a local is enough, as MakeBox reads the type only during the call.
    return MakeBox(scene, name, position, size, &dynamic, layer);
}

GameObject* DynamicCircle(Scene& scene, const std::string& name, Vec2 position, float radius, int layer) {
    GameObject* go = scene.CreateObject(name);
    go->SetLayer(layer);
    go->transform().SetLocalPosition(Vec3(position, 0));
    // No body type is set here, unlike in DynamicBox, so the circle relies on the default of
    // Rigidbody2D.
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return go;
}

void ContactLog::OnCollisionEnter2D(const Collision2D& c) {
    events.push_back("CollisionEnter " + c.gameObject->name);
    // Only collisions are copied here, not triggers, so once a trigger is logged the indices of
    // `events` and `collisions` no longer match.
    collisions.push_back(c);
}

void ContactLog::OnCollisionExit2D(const Collision2D& c) {
    events.push_back("CollisionExit " + c.gameObject->name);
    collisions.push_back(c);
}

void ContactLog::OnTriggerEnter2D(Collider2D& other) { events.push_back("TriggerEnter " + other.gameObject().name); }

void ContactLog::OnTriggerExit2D(Collider2D& other) { events.push_back("TriggerExit " + other.gameObject().name); }

// Matches the whole line: "CollisionEnter Box" does not count "CollisionEnter Box2".
int ContactLog::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

}  // namespace TestSupport
