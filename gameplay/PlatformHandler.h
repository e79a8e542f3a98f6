#pragma once
/// Shows one of two objects depending on whether the game runs on a phone.
#include "engine/core/Component.h"

namespace Vintrel {

class PlatformHandler : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> androidObj;
    Engine::Ref<Engine::GameObject> PCObject;

    void OnEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
