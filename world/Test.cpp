#include "world/Test.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "world/SpriteFracturer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<Test> registrar("Test");
const bool breakAction = BoundEvent::Register("Test.Break", [](Engine::GameObject& go, const std::string&) {
    if (Test* t = go.GetComponent<Test>()) t->Break();
});
}  // namespace

void Test::Fields(Engine::FieldVisitor& f) {
    f("breakForceThreshold", breakForceThreshold);
    f("otherGo", otherGo);
    f("d2DFracturer", d2DFracturer);
    f("OnBreak", OnBreak.calls);
    f("once", once);
}

void Test::Awake() {
    if (!d2DFracturer) d2DFracturer = GetComponent<SpriteFracturer>();
}

void Test::OnCollisionEnter2D(const Engine::Collision2D& collision) {
    Engine::Rigidbody2D* body = collision.rigidbody;
    if (!body || once) return;
    // Contacts arrive after the step has resolved the impact, so the body's own velocity may
    // already be spent: the speed it hit with is the larger of the two.
    Engine::Vec2 v = body->velocity();
    float speed = std::max(v.Length(), collision.relativeVelocity.Length());
    if (speed > breakForceThreshold)
        Break(v.Length() >= collision.relativeVelocity.Length() ? v : collision.relativeVelocity);
}

void Test::Break(Engine::Vec2 impactVelocity) {
    if (once) return;
    once = true;
    gameObject().SetLayer(BrokenLayer);
    if (Engine::GameObject* other = otherGo.Get()) other->SetLayer(BrokenLayer);
    OnBreak.Invoke();
    if (SpriteFracturer* f = d2DFracturer.Get()) f->Fracture(impactVelocity);
}

}  // namespace Vintrel
