#pragma once
/// A pulsing highlight on a hold's picture: while enabled, a looping tween drives the picture's
/// "_HitEffectBlend" (the sprite's highlight) between 0 and 0.5.
#include "engine/core/Component.h"

namespace Engine {
class SpriteRenderer;
}

namespace Vintrel {

class ClimbableIndicator : public Engine::Component {
public:
    /// The picture whose highlight pulses; taken from this object when not set.
    Engine::Ref<Engine::SpriteRenderer> climbableMaterial;

    static constexpr const char* TweenId = "ClimbMat";

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// The material float the pulse writes; "_HitEffectBlend" is the highlight.
    static void SetFloat(Engine::SpriteRenderer& material, const char* name, float value);
};

}  // namespace Vintrel
