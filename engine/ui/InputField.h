#pragma once
/// A single-line text entry: pressing it takes the keyboard focus; typed text is appended,
/// Backspace deletes, Return ends the edit, Escape ends it and restores the text it started
/// with, and pressing elsewhere ends it. The placeholder shows while the text is empty. Code
/// (and headless runs) set the text with SetText.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class InputField final : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    /// The label that shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    /// 0 for no limit; counts characters, not bytes.
    int characterLimit = 0;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return value; }
    /// Runs onValueChanged when the text changes.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(FieldVisitor& f) override;

private:
    void Refresh();
    void EndEdit(bool restore);
    std::string value;
    std::string original;
    bool focused = false;
};

}  // namespace Engine
