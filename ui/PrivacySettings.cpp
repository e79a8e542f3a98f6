/*
 * Wires one button to the consent prompt, which is looked up at each press, so it may appear after
 * Start or be absent without harm.
 */
#include "ui/PrivacySettings.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "ui/ConsentPrompt.h"

namespace Vintrel {

namespace {
const Engine::Registrar<PrivacySettings> registrar("PrivacySettings");
}  // namespace

void PrivacySettings::Fields(Engine::FieldVisitor& f) { f("privacyBtn", privacyBtn); }

void PrivacySettings::Start() {
    StaticFunctions::CreateButton(
        privacyBtn.Get(),
        [] {
            if (ConsentPrompt::i) ConsentPrompt::i->Show(nullptr);
        },
        true);
}

}  // namespace Vintrel
