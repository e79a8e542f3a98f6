#pragma once
/// A spinner made of a radial fill: the fill grows and shrinks around the circle, turning
/// direction after every pass, for as long as the object is enabled (on game time).
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace Vintrel {

class LoadingAnimator : public Engine::Component {
public:
    Engine::Ref<Engine::Image> loadingGraphic;

    std::string TweenId() const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(Engine::FieldVisitor& f) override { f("loadingGraphic", loadingGraphic); }
};

}  // namespace Vintrel
