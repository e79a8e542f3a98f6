/*
 * Keeps a list of enabled modals in the order they were shown and lets the last one answer Escape
 * or Back. Every instance polls in Update, but only the top one goes on, and a frame stamp shared
 * by all instances limits each press to one modal.
 */
#include "ui/BackKeyClose.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"

namespace Vintrel {

namespace {
const Engine::Registrar<BackKeyClose> registrar("BackKeyClose");
/// SDL's name of the Android Back key.
constexpr const char* AndroidBack = "AC Back";
// Starts at the largest value, which no real frame count reaches, so a press in frame 0 still
// counts.
uint64_t handledFrame = ~uint64_t{0};
std::vector<BackKeyClose*> shown;
const bool resetHook = Engine::TestHooks::Add([] {
    handledFrame = ~uint64_t{0};
    shown.clear();
});
}  // namespace

std::vector<BackKeyClose*>& BackKeyClose::Shown() { return shown; }

void BackKeyClose::Fields(Engine::FieldVisitor& f) { f("closeButton", closeButton); }

bool BackKeyClose::BackPressed() {
    return Engine::Input::GetKeyDown("Escape") || Engine::Input::GetKeyDown(AndroidBack);
}

BackKeyClose* BackKeyClose::Top() { return Shown().empty() ? nullptr : Shown().back(); }

void BackKeyClose::OnEnable() {
    // Removing first keeps each modal in the list once and moves a re-enabled one to the top.
    std::erase(Shown(), this);
    Shown().push_back(this);
}

void BackKeyClose::OnDisable() { std::erase(Shown(), this); }

void BackKeyClose::OnDestroy() { std::erase(Shown(), this); }

void BackKeyClose::Update() {
    if (Top() != this || !BackPressed()) return;
    // The modal closed by this press may uncover another one later in the same frame.
    uint64_t frame = Engine::Time().FrameCount();
    if (handledFrame == frame) return;
    // Stamped before the button is checked, so a press on a modal that cannot close is used up
    // too.
    handledFrame = frame;
    Engine::Button* button = closeButton.Get();
    if (!closeButton.Id() && onBack) {
        onBack();
        return;
    }
    if (!button || !button->gameObject().activeInHierarchy() || !button->interactable) return;
    button->onClick.Invoke();
}

}  // namespace Vintrel
