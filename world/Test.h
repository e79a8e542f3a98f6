#pragma once
/// A breakable object: the first collision with a body moving faster than the threshold breaks
/// it. It and `otherGo` move to the broken-pieces layer, `OnBreak` runs and the fracturer breaks
/// the picture into pieces.
#include "engine/core/Component.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {

class SpriteFracturer;

class Test : public Engine::Component {
public:
    /// Impact speed above which the object breaks.
    float breakForceThreshold = 3;
    /// Moved to the broken layer together with this object.
    Engine::Ref<Engine::GameObject> otherGo;
    /// Taken from this object when not set.
    Engine::Ref<SpriteFracturer> d2DFracturer;
    BoundEvent OnBreak;
    /// Set when broken.
    bool once = false;

    /// Physics layer of broken objects and their pieces.
    static constexpr int BrokenLayer = 11;

    void Awake() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void Fields(Engine::FieldVisitor& f) override;

    /// Breaks now (once); the pieces carry `impactVelocity`.
    void Break(Engine::Vec2 impactVelocity = {});
};

}  // namespace Vintrel
