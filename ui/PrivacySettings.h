#pragma once
/// The privacy block of the settings layout: one button that opens the privacy prompt again with
/// the stored answers, so the player can change them at any time.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace Vintrel {

class PrivacySettings : public Engine::Component {
public:
    Engine::Ref<Engine::Button> privacyBtn;

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
