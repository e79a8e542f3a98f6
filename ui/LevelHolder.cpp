/*
 * Fills in one level's entry: its name, its locked or unlocked look, its button and its star
 * count. Init and ShowStars are separate calls, and each skips the text, icon or holder references
 * that are not set.
 */
#include "ui/LevelHolder.h"

#include "core/StaticFunctions.h"
#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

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
    f("starsTxt", starsTxt);
    f("starsHolder", starsHolder);
}

void LevelHolder::Init(const std::string& levelName, bool unlocked, std::function<void()> OnClick) {
    if (levelTxt) levelTxt->text = levelName;
    if (levelIcon) {
        levelIcon->sprite = unlocked ? unlockedSprite : lockedSprite;
        levelIcon->color = unlocked ? unlockedColor : lockedColor;
    }
    // The click handler is attached for locked levels too; `unlocked` changes just the sprite and
    // colour here.
    StaticFunctions::CreateButton(levelButton.Get(), std::move(OnClick), true);
}

}  // namespace Vintrel

namespace Vintrel {

void LevelHolder::ShowStars(bool unlocked, int best, int total) {
    // A level with no stars to earn hides the holder even when unlocked.
    bool shown = unlocked && total > 0;
    if (starsHolder) starsHolder->SetActive(shown);
    // A best above the total is cut to it: 5 of 3 reads "3/3".
    if (starsTxt) starsTxt->text = std::to_string(std::min(best, total)) + "/" + std::to_string(total);
}

}  // namespace Vintrel
