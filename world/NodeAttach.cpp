/*
 * Places an object on a spline point, scaled and shifted by the shape's transform, with an
 * optional turn and offset. Update calls Follow, which first asks Settled whether anything the
 * last placement read has changed and returns early if not. Otherwise it finds the point again,
 * writes the pose and records its inputs in `placed`. The point count and position from the last
 * step are what let it recognise a shifted index.
 */
#include "world/NodeAttach.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "engine/core/Bits.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteShapeRenderer.h"

namespace Vintrel {

namespace {
const Engine::Registrar<NodeAttach> registrar("NodeAttach");

bool SameBits(float a, float b) { return Engine::FloatBits(a) == Engine::FloatBits(b); }
bool SameBits(Engine::Vec2 a, Engine::Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

/// What a placement reads of a point, compared bit for bit (a zero's sign included).
bool SamePoint(const Engine::SplinePoint& a, const Engine::SplinePoint& b) {
    return SameBits(a.position, b.position) && SameBits(a.leftTangent, b.leftTangent) &&
           SameBits(a.rightTangent, b.rightTangent) && a.mode == b.mode;
}

// Counterclockwise angle in degrees from the cross and dot products, so neither vector needs unit
// length: from (-1, 0) to (0, -1) the cross is 1 and the dot 0, giving 90.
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

bool NodeAttach::Settled(const Engine::SpriteShapeRenderer& shape) const {
    // Everything the placement reads, as it was when the object was last placed: placing it again
    // would write the very same pose.
    const Engine::Spline& s = shape.spline;
    // The index range test must stay ahead of SamePoint, which reads s.points at that index.
    return placed.valid && placed.shape == &shape && placed.count == s.GetPointCount() &&
           lastSpritePointCount == placed.count && placed.index == index && index >= 0 && index < placed.count &&
           SamePoint(placed.point, s.points[static_cast<size_t>(index)]) && placed.useNormals == useNormals &&
           placed.localOffset == localOffset && SameBits(placed.yOffset, yOffset) &&
           placed.shapeStamp == shape.transform().WorldStamp() && placed.ownStamp == transform().WorldStamp();
}

void NodeAttach::Follow() {
    Engine::SpriteShapeRenderer* shape = spriteShapeController.Get();
    if (!shape) return;
    if (Settled(*shape)) return;
    // Cleared first, so a step that ends without placing anything cannot leave an old record that
    // Settled would accept.
    placed.valid = false;
    const Engine::Spline& spline = shape->spline;
    int count = spline.GetPointCount();
    // A remembered count of 0 means there is nothing to compare with yet: that step only records
    // the count, and placing begins on the next one.
    if (count > 0 && lastSpritePointCount != 0) {
        index = std::clamp(index, 0, count - 1);
        Engine::Vec2 at = spline.GetPosition(index);
        // Example: following index 2 of 5, a point inserted at the front makes the count 6 and
        // puts another point at 2, so the index becomes 3. If the point at the index is still
        // within about 0.00001 of the remembered place, the change came after it and the index
        // stays.
        float dx = at.x - lastPosition.x, dy = at.y - lastPosition.y, dz = lastPosition.z;
        // Points added or removed before ours shift its index; follow the point, not the number.
        if (count != lastSpritePointCount && dx * dx + dy * dy + dz * dz >= 1e-10f)
            index += count - lastSpritePointCount;
        if (index >= 0 && index < count) {
            Engine::Vec2 p = spline.GetPosition(index);
            if (useNormals && spline.GetTangentMode(index) != Engine::TangentMode::Linear) {
                // Tangents of (-1, 0) on the left and (1, 0) on the right give the direction (-1,
                // 0), hence a rotation of 0.
                Engine::Vec2 d = (spline.GetLeftTangent(index) - spline.GetRightTangent(index)).Normalized();
                transform().SetRotation(SignedAngle({-1, 0}, d));
            }
            Engine::Vec3 scale = shape->transform().localScale;
            Engine::Vec3 origin = shape->transform().position();
            Engine::Vec3 offset{0, yOffset, 0};
            if (localOffset) {
                // Read after the turn above, so the offset follows the new direction; at 90
                // degrees it points along negative x.
                float r = transform().localRotation * Engine::Deg2Rad;
                offset = Engine::Vec3{-std::sin(r), std::cos(r), 0} * yOffset;
            }
            transform().SetPosition(Engine::Vec3{p.x * scale.x, p.y * scale.y, 0} + origin + offset);
            // Kept in the spline's own coordinates, without scale or offset, to be comparable with
            // GetPosition on the next step.
            lastPosition = Engine::Vec3{p.x, p.y, 0};
            // Both stamps are read after the pose is written, so this placement's own move does
            // not count as a change.
            placed = {true,
                      shape,
                      count,
                      index,
                      spline.points[static_cast<size_t>(index)],
                      useNormals,
                      localOffset,
                      yOffset,
                      shape->transform().WorldStamp(),
                      transform().WorldStamp()};
        }
    }
    lastSpritePointCount = count;
}

}  // namespace Vintrel
