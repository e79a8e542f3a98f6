/*
 * Two small followers that copy positions every physics step. PointsToSpline writes each object's
 * local position to the spline point of the same index, while FollowObject copies only the world x
 * of its target. Both do nothing while their main reference is empty.
 */
#include "world/PointsToSpline.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<PointsToSpline> registrar("PointsToSpline");
const Engine::Registrar<FollowObject> followRegistrar("FollowObject");
}  // namespace

void PointsToSpline::Fields(Engine::FieldVisitor& f) {
    f("points", points);
    f("spriteShapeController", spriteShapeController);
    f("tangentMultiplier", tangentMultiplier);
}

void PointsToSpline::FixedUpdate() {
    Engine::SpriteShapeRenderer* shape = spriteShapeController.Get();
    if (!shape) return;
    // An empty entry is skipped but still uses up its index, so later objects keep their own
    // spline points.
    for (size_t k = 0; k < points.size(); ++k)
        if (Engine::Transform* t = points[k].Get())
            shape->spline.SetPosition(static_cast<int>(k), t->localPosition.xy());
}

void FollowObject::Fields(Engine::FieldVisitor& f) { f("objectToFollow", objectToFollow); }

void FollowObject::FixedUpdate() {
    Engine::Transform* other = objectToFollow.Get();
    if (!other) return;
    Engine::Vec3 p = transform().position();
    p.x = other->position().x;
    transform().SetPosition(p);
}

}  // namespace Vintrel
