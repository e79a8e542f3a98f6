#pragma once
/// A button of the debug menu that runs one developer action.
#include "debug/DebugEvents.h"
#include "engine/core/Component.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Vintrel {

class DebugButton : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Text> text;
    /// Which of the persistent root's actions this button runs on its first frame (counting
    /// from 1, as `PersistentObject::TriggerFunction` does); 0 waits for an explicit Init.
    int functionIndex = 0;

    /// Shows the action's name and runs the action on every press (with the press feedback).
    void Init(const DebugEvents& debugEvents);

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    DebugEvents action;
};

}  // namespace Vintrel
