#pragma once
/// Escape (and Android's Back) closes the modal on top: put this on a modal's root object and
/// point `closeButton` at the button that closes it. Among the modals shown, the one shown last
/// takes the key, once per press; a close button that is hidden or switched off is not pressed
/// (an advert that cannot be closed yet stays). The press is the button's own, effects included.
/// A modal with no close button (a tip banner) closes through `onBack`, set by its owner.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class Button;
}

namespace Vintrel {

class BackKeyClose : public Engine::Component {
public:
    Engine::Ref<Engine::Button> closeButton;
    /// Run on the press when no close button is set; not a scene field.
    std::function<void()> onBack;

    /// True in a frame in which Escape or Back went down.
    static bool BackPressed();
    /// The modal that takes the next press, or null when none is shown.
    static BackKeyClose* Top();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    static std::vector<BackKeyClose*>& Shown();
};

}  // namespace Vintrel
