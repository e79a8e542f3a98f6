#pragma once
/// Keeps the whole view of a VirtualCamera inside a polygon: the view rectangle is clamped into
/// the polygon's bounds, and a view larger than the bounds is centred on them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {

class PolygonCollider2D;

class CameraConfiner2D : public Component {
public:
    Ref<PolygonCollider2D> boundingShape2D;

    /// The view centre moved so that a view of `halfSize` fits.
    Vec2 Confine(Vec2 center, Vec2 halfSize) const;
    void Fields(FieldVisitor& f) override;

private:
    // The shape's world bounds, kept while its points, offset and pose stay the same bit for bit.
    mutable const PolygonCollider2D* keptShape = nullptr;
    mutable Transform::WorldPose keptPose;
    mutable Vec2 keptOffset;
    mutable std::vector<Vec2> keptPoints;
    mutable Vec2 keptLo, keptHi;
};

}  // namespace Engine
