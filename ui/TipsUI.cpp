/*
 * Picks and wraps a tip at the moment of enabling, keeping nothing in between.
 */
#include "ui/TipsUI.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Vintrel {

namespace {
const Engine::Registrar<TipsUI> registrar("TipsUI");
}

void TipsUI::Fields(Engine::FieldVisitor& f) {
    f("tips", tips);
    f("tipsTxt", tipsTxt);
    f("maxCharacters", maxCharacters);
}

void TipsUI::OnEnable() {
    Engine::Text* label = tipsTxt ? tipsTxt.Get() : GetComponent<Engine::Text>();
    // Without a label or with an empty table the old text stays, and no random pick is made from
    // nothing.
    if (!label || tips->tips.empty()) return;
    label->text = StaticFunctions::ClampCharacters(tips->GetRandomTip(), maxCharacters);
}

}  // namespace Vintrel
