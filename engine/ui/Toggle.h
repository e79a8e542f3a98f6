#pragma once
/// An on/off switch: a click flips isOn and runs onValueChanged; the checkmark graphic is shown
/// while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    /// Shown while on.
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    /// Runs the listeners when the state changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void Fields(FieldVisitor& f) override;

private:
    void UpdateGraphic();
    bool on = true;
};

}  // namespace Engine
