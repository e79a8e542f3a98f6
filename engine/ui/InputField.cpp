/*
 * Holds one line of text and a focus flag, and mirrors both into the label and placeholder through
 * Refresh. A press, a selection or a direct call starts an edit through ActivateInputField, and
 * EndEdit finishes it in every case. While focused, Update turns typed text and keys into SetText
 * calls, so the limit and the change event apply to them.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
namespace {
const Registrar<InputField> registrar("InputField");

// UTF-8 bytes of the form 10xxxxxx continue a character rather than start one.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// The first `limit` characters (UTF-8 code points) of `s`.
std::string Truncate(const std::string& s, int limit) {
    // A negative limit also means no limit.
    if (limit <= 0) return s;
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Cuts at the first byte of the character beyond the limit, so none is split: "aéb" with
        // limit 2 keeps 3 bytes.
        if (count++ == limit) return s.substr(0, i);
    }
    return s;
}

// Removes the trailing continuation bytes, then the byte that starts the character.
void DropLastCharacter(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}
}  // namespace

void InputField::SetText(const std::string& t) {
    std::string next = Truncate(t, characterLimit);
    // Typing at the limit is truncated back to the same text and raises no event.
    if (next == value) return;
    value = std::move(next);
    Refresh();
    onValueChanged.Invoke(value);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    value = Truncate(t, characterLimit);
    Refresh();
}

void InputField::ActivateInputField() {
    if (focused || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection changes, so a nested call from OnSelect returns at once.
    focused = true;
    original = value;
    if (EventSystem::current().currentSelectedGameObject() != &gameObject())
        EventSystem::current().SetSelectedGameObject(&gameObject());
    Refresh();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
    if (!focused) return;
    // Cleared first, so an OnDeselect caused by the line below cannot end the edit twice.
    focused = false;
    if (EventSystem::current().currentSelectedGameObject() == &gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    // Restoring goes through SetText, so onValueChanged runs before onEndEdit if the text differs.
    if (restore) SetText(original);
    Refresh();
    onEndEdit.Invoke(value);
}

void InputField::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { EndEdit(false); }

void InputField::Update() {
    Selectable::Update();
    if (!focused) return;
    // Losing interactability during an edit ends it and keeps what was typed.
    if (!IsInteractable()) {
        EndEdit(false);
        return;
    }
    std::string typed;
    for (char c : Input::TextTyped())
        if (c != '\n' && c != '\r') typed += c;  // one line only
    // Typed text goes in before Backspace is handled, so both in one frame remove the newest
    // character.
    if (!typed.empty()) SetText(value + typed);
    if (Input::GetKeyDown("Backspace") && !value.empty()) {
        std::string shorter = value;
        DropLastCharacter(shorter);
        SetText(shorter);
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter"))
        EndEdit(false);
    else if (Input::GetKeyDown("Escape"))
        EndEdit(true);
    // Runs each focused frame to keep the caret blinking.
    Refresh();
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->text = value;
        // The caret blinks on real time, so it blinks in a paused game too.
        t->showCaret = focused && std::fmod(Time().RealTimeSinceStart(), 1.0) < 0.5;
    }
    if (Graphic* p = placeholder.Get(); p && p->enabled() != value.empty()) p->SetEnabled(value.empty());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f("textComponent", textComponent);
    f("placeholder", placeholder);
    f("characterLimit", characterLimit);
    f("text", value);
}

}  // namespace Engine
