/*
 * Keeps one spring's state and ties its height to one spline point. Init comes first, once the
 * object is in place, because it takes the current local y as the rest height. In a step
 * WaveSpringUpdate moves the object, then WavePointUpdate copies the new y to the spline. Trigger
 * hits only change velocity, which the next step turns into movement.
 */
#include "world/WaterSpring.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Bits.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteShapeRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<WaterSpring> registrar("WaterSpring");
}

void WaterSpring::Fields(Engine::FieldVisitor& f) {
    f("velocity", velocity);
    f("force", force);
    f("height", height);
    f("target_height", target_height);
    f("spriteShapeController", spriteShapeController);
    f("waveIndex", waveIndex);
    f("resistance", resistance);
}

void WaterSpring::Init(Engine::SpriteShapeRenderer* ssc) {
    // Its place among the living siblings: points of an old surface may still await removal.
    int index = 0;
    if (Engine::Transform* parent = transform().parent())
        for (Engine::Transform* sibling : parent->Children()) {
            if (sibling == &transform()) break;
            if (!sibling->gameObject().IsDestroying()) ++index;
        }
    // Spline point 0 is not a spring's, so numbering starts at 1: a third child behind two dying
    // siblings counts index 0 and drives point 1.
    waveIndex = index + 1;
    spriteShapeController = ssc;
    velocity = 0;
    height = target_height = transform().localPosition.y;
}

void WaterSpring::WaveSpringUpdate(float springStiffness, float dampening) {
    Engine::Vec3 p = transform().localPosition;
    height = p.y;
    // With stiffness 0.1 and dampening 0.03, a still spring 1 above rest gets force -0.1 and drops
    // to 0.9; the next force is -0.09 + 0.003 = -0.087, so velocity reaches -0.187.
    force = -springStiffness * (p.y - target_height) - dampening * velocity;
    velocity += force;
    p.y += velocity;
    transform().SetLocalPosition(p);
}

void WaterSpring::WavePointUpdate() {
    Engine::SpriteShapeRenderer* ssc = spriteShapeController.Get();
    if (!ssc || waveIndex < 0 || waveIndex >= ssc->spline.GetPointCount()) return;
    Engine::Vec2 p = ssc->spline.GetPosition(waveIndex);
    ssc->spline.SetPosition(waveIndex, {p.x, transform().localPosition.y});
}

bool WaterSpring::AtRest(float level) const {
    auto bits = Engine::FloatBits;
    float y = transform().localPosition.y;
    // Bit for bit, and finite and not a negative zero, where adding a zero speed changes nothing.
    if (bits(velocity) != 0 || !std::isfinite(y) || (y == 0 && std::signbit(y)) || bits(y) != bits(level) ||
        bits(target_height) != bits(y) || bits(height) != bits(y))
        return false;
    Engine::SpriteShapeRenderer* ssc = spriteShapeController.Get();
    // With no spline point to drive, the spring's own state decides alone.
    if (!ssc || waveIndex < 0 || waveIndex >= ssc->spline.GetPointCount()) return true;
    return bits(ssc->spline.GetPosition(waveIndex).y) == bits(y);
}

void WaterSpring::OnTriggerEnter2D(Engine::Collider2D& other) {
    // Only bodies push the surface; a static collider passing by does nothing.
    if (Engine::Rigidbody2D* rb = other.attachedRigidbody()) velocity += rb->velocity().y / resistance;
}

}  // namespace Vintrel
