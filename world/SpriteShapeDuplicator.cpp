/*
 * Refills one spline from another: Duplicate empties the target's spline, then rebuilds it point
 * by point from the shape on this component's own object.
 */
#include "world/SpriteShapeDuplicator.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/events/SceneEvent.h"
#include "engine/render/SpriteShapeRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<SpriteShapeDuplicator> registrar("SpriteShapeDuplicator");
const Engine::SceneMethod<SpriteShapeDuplicator> duplicateMethod("SpriteShapeDuplicator", "Duplicate",
                                                                 &SpriteShapeDuplicator::Duplicate);
}  // namespace

void SpriteShapeDuplicator::Fields(Engine::FieldVisitor& f) { f("targetShape", targetShape); }

void SpriteShapeDuplicator::Duplicate() {
    Engine::SpriteShapeRenderer* target = targetShape.Get();
    if (!target) {
        Logger::Log("No target to found");
        return;
    }
    const Engine::SpriteShapeRenderer* source = GetComponent<Engine::SpriteShapeRenderer>();
    // The two shapes must differ: with one shape as both, Clear would empty the very spline the
    // loop is about to read, and the outline would be lost.
    if (!source || source == target) return;
    const Engine::Spline& from = source->spline;
    Engine::Spline& to = target->spline;
    to.Clear();
    for (int i = 0; i < from.GetPointCount(); ++i) {
        // The point must exist at i before its mode and tangents can be set on it, so the insert
        // comes first.
        to.InsertPointAt(i, from.GetPosition(i));
        to.SetTangentMode(i, from.GetTangentMode(i));
        to.SetLeftTangent(i, from.GetLeftTangent(i));
        to.SetRightTangent(i, from.GetRightTangent(i));
    }
}

}  // namespace Vintrel
