#include "ui/LevelHolder.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"

namespace Vintrel {
namespace {
const Engine::Registrar<LevelHolder> registrar("LevelHolder");
}

void LevelHolder::Fields(Engine::FieldVisitor& f) {
    f("levelButton", levelButton);
    f("levelIcon", levelIcon);
    f("lockedSprite", lockedSprite);
    f("unlockedSprite", unlockedSprite);
    f("lockedColor", lockedColor);
    f("unlockedColor", unlockedColor);
    f("levelTxt", levelTxt);
}

void LevelHolder::Init(const std::string& levelName, bool unlocked, std::function<void()> OnClick) {
    if (levelTxt) levelTxt->text = levelName;
    if (levelIcon) {
        levelIcon->sprite = unlocked ? unlockedSprite : lockedSprite;
        levelIcon->color = unlocked ? unlockedColor : lockedColor;
    }
    StaticFunctions::CreateButton(levelButton.Get(), std::move(OnClick), true);
}

}  // namespace Vintrel
