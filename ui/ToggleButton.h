#pragma once
/// A captioned tab button (level select, shop): reports its index when pressed and shows an
/// active or normal colour. Pressing it does not change its own state; its owner decides.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class ToggleButton : public Engine::Component {
public:
    /// Its graphic shows the state colour.
    Engine::Ref<Engine::Button> button;
    Engine::Color activeColor = Engine::Color::White();
    Engine::Color normalColor{0.8f, 0.8f, 0.8f, 1};
    Engine::Ref<Engine::Text> categoryTxt;
    int index = 0;
    std::function<void(int)> OnActiveStateChanged;

    /// Captions the tab with `categoryName`, its first letter upper-cased, stores the index and
    /// the callback, wires the press (with the standard feedback) and shows `active`.
    void Init(const std::string& categoryName, bool active, int index, std::function<void(int)> OnActiveStateChanged);
    void ChangeActiveState(bool active);
    /// The colour last applied matches activeColor.
    bool IsShownActive() const { return shownActive; }

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool shownActive = false;
};

}  // namespace Vintrel
