#pragma once
/// Keeps an object on one point of a sprite shape's spline, optionally turned along the shape
/// there, and stays on the same point when points are added or removed before it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Spline.h"

namespace Engine {
class SpriteShapeRenderer;
}

namespace Vintrel {

class NodeAttach : public Engine::Component {
public:
    Engine::Ref<Engine::SpriteShapeRenderer> spriteShapeController;
    /// The spline point followed.
    int index = 0;
    /// Also turn to the shape's direction at the point.
    bool useNormals = false;
    /// Keep following while the game runs.
    bool runtimeUpdate = true;
    /// Offset along the object's up direction (localOffset) or world up.
    float yOffset = 0;
    bool localOffset = false;
    int lastSpritePointCount = 0;
    Engine::Vec3 lastPosition{};

    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// One follow step (what every frame runs).
    void Follow();

private:
    /// What the last placement read; while all of it stays the same a step places nothing.
    struct Placed {
        bool valid = false;
        const Engine::SpriteShapeRenderer* shape = nullptr;
        int count = 0;
        int index = 0;
        Engine::SplinePoint point;
        bool useNormals = false;
        bool localOffset = false;
        float yOffset = 0;
        uint64_t shapeStamp = 0;
        uint64_t ownStamp = 0;
    } placed;
    bool Settled(const Engine::SpriteShapeRenderer& shape) const;
};

}  // namespace Vintrel
