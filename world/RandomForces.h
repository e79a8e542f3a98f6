#pragma once
/// Gusty wind: the area effector on this object blows with a random force for a random while,
/// then rests for a random while, for ever from creation. With a non-zero `seed` the gusts come
/// from their own generator, so the same level always blows the same way; otherwise from the
/// engine's. The gusts start once: an object deactivated and enabled again stays as it was left.
#include <cstdint>
#include <random>

#include "engine/core/Component.h"

namespace Engine {
class AreaEffector2D;
}

namespace Vintrel {

class RandomForces : public Engine::Component {
public:
    /// Taken from this object when not set.
    Engine::Ref<Engine::AreaEffector2D> effector2D;
    Engine::RoutineHandle forceCoroutine;
    /// A gust's force is uniform in [-maxForce, maxForce].
    float maxForce = 5;
    /// Gusts and calms each last a uniform [minWait, maxWait] seconds of game time.
    float minWait = 1;
    float maxWait = 2;
    /// 0 draws from the engine's generator.
    int seed = 0;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine ChangeForces();
    float Draw(float min, float max);
    std::mt19937_64 own;
};

}  // namespace Vintrel
