#include "world/NodeAttach.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<NodeAttach> registrar("NodeAttach");

float SignedAngle(Engine::Vec2 from, Engine::Vec2 to) {
    return std::atan2(from.x * to.y - from.y * to.x, Engine::Vec2::Dot(from, to)) * Engine::Rad2Deg;
}
}  // namespace

void NodeAttach::Fields(Engine::FieldVisitor& f) {
    f("spriteShapeController", spriteShapeController);
    f("index", index);
    f("useNormals", useNormals);
    f("runtimeUpdate", runtimeUpdate);
    f("yOffset", yOffset);
    f("localOffset", localOffset);
}

void NodeAttach::Update() {
    if (runtimeUpdate) Follow();
}

void NodeAttach::Follow() {
    Engine::SpriteShapeRenderer* shape = spriteShapeController.Get();
    if (!shape) return;
    spline = shape->spline;
    int count = spline.GetPointCount();
    if (count > 0 && lastSpritePointCount != 0) {
        index = std::clamp(index, 0, count - 1);
        Engine::Vec2 at = spline.GetPosition(index);
        float dx = at.x - lastPosition.x, dy = at.y - lastPosition.y, dz = lastPosition.z;
        // Points added or removed before ours shift its index; follow the point, not the number.
        if (count != lastSpritePointCount && dx * dx + dy * dy + dz * dz >= 1e-10f)
            index += count - lastSpritePointCount;
        if (index >= 0 && index < count) {
            Engine::Vec2 p = spline.GetPosition(index);
            if (useNormals && spline.GetTangentMode(index) != Engine::TangentMode::Linear) {
                Engine::Vec2 d = (spline.GetLeftTangent(index) - spline.GetRightTangent(index)).Normalized();
                transform().SetRotation(SignedAngle({-1, 0}, d));
            }
            Engine::Vec3 scale = shape->transform().localScale;
            Engine::Vec3 origin = shape->transform().position();
            Engine::Vec3 offset{0, yOffset, 0};
            if (localOffset) {
                float r = transform().localRotation * Engine::Deg2Rad;
                offset = Engine::Vec3{-std::sin(r), std::cos(r), 0} * yOffset;
            }
            transform().SetPosition(Engine::Vec3{p.x * scale.x, p.y * scale.y, 0} + origin + offset);
            lastPosition = Engine::Vec3{p.x, p.y, 0};
        }
    }
    lastSpritePointCount = count;
}

}  // namespace Vintrel
