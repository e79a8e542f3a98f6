#pragma once
/// Shows the application's version in a label (the title screen's corner).
#include "engine/core/Component.h"

namespace Engine {
class Text;
}

namespace Vintrel {

class VersionNumber : public Engine::Component {
public:
    Engine::Ref<Engine::Text> versionTxt;

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
