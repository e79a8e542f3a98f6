/*
 * Start records where the chosen spline point rests, and Update places the point on an ellipse
 * round that spot from the clock alone, so no error builds up from frame to frame.
 */
#include "world/SpriteShapeSwing.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/time/Clock.h"

namespace Vintrel {

namespace {
const Engine::Registrar<SpriteShapeSwing> registrar("SpriteShapeSwing");
}  // namespace

void SpriteShapeSwing::Fields(Engine::FieldVisitor& f) {
    f("m_Prefab", m_Prefab);
    f("offset", offset);
    f("index", index);
    f("speed", speed);
    f("Radius", Radius);
}

void SpriteShapeSwing::Start() {
    splineshape = GetComponent<Engine::SpriteShapeRenderer>();
    Engine::SpriteShapeRenderer* shape = splineshape.Get();
    // Must be read before the first Update moves the point. An index outside the spline leaves the
    // rest position as it was.
    if (shape && index >= 0 && index < shape->spline.GetPointCount())
        pointPosition = Engine::Vec3(shape->spline.GetPosition(index), 0);
    if (m_Prefab) go = Engine::Instantiate(m_Prefab, &transform());
}

void SpriteShapeSwing::Update() {
    Engine::SpriteShapeRenderer* shape = splineshape.Get();
    if (!shape || index < 0 || index >= shape->spline.GetPointCount()) return;
    float t = static_cast<float>(Engine::Time().Time());
    // With speed 2 and Radius (0.2, 0.02), t = 0 gives rest + (0.2, 0), and a full round takes pi
    // seconds.
    Engine::Vec2 p{Radius.x * std::cos(speed * t) + pointPosition.x, Radius.y * std::sin(speed * t) + pointPosition.y};
    shape->spline.SetPosition(index, p);
    if (Engine::GameObject* ornament = go.Get())
        ornament->transform().SetPosition(transform().position() + Engine::Vec3(p, 0) + offset);
}

}  // namespace Vintrel
