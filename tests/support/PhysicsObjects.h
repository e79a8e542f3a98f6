#pragma once
// Physics objects built in code for tests, and a component that logs the contact callbacks it
// receives.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace TestSupport {

/// A box collider at `position`; with a body type it also gets a Rigidbody2D (added first).
Engine::GameObject* MakeBox(Engine::Scene& scene, const std::string& name, Engine::Vec2 position, Engine::Vec2 size,
                            const Engine::RigidbodyType2D* bodyType = nullptr, int layer = 0);
Engine::GameObject* StaticBox(Engine::Scene& scene, const std::string& name, Engine::Vec2 position, Engine::Vec2 size,
                              int layer = 0);
Engine::GameObject* DynamicBox(Engine::Scene& scene, const std::string& name, Engine::Vec2 position, Engine::Vec2 size,
                               int layer = 0);
Engine::GameObject* DynamicCircle(Engine::Scene& scene, const std::string& name, Engine::Vec2 position, float radius,
                                  int layer = 0);

/// Logs "CollisionEnter Other", "TriggerExit Other", ... in the order received.
class ContactLog : public Engine::Component {
public:
    std::vector<std::string> events;
    std::vector<Engine::Collision2D> collisions;  // copies; pointers are only for identity checks

    void OnCollisionEnter2D(const Engine::Collision2D& c) override;
    void OnCollisionExit2D(const Engine::Collision2D& c) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;
    int Count(const std::string& event) const;
};

}  // namespace TestSupport
