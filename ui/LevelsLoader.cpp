#include "ui/LevelsLoader.h"

#include <string>

#include "core/GameManager.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "ui/LevelHolder.h"
#include "ui/LevelLoadTimer.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/ToggleButton.h"

namespace Vintrel {
namespace {
const Engine::Registrar<LevelsLoader> registrar("LevelsLoader");
}

void LevelsLoader::Fields(Engine::FieldVisitor& f) {
    f("scrollRect", scrollRect);
    f("levelModeBtn", levelModeBtn);
    f("tennisModeBtn", tennisModeBtn);
    f("tennisDifficultLevels", tennisDifficultLevels);
    f("levelModeUI", levelModeUI);
    f("tennisModeUI", tennisModeUI);
    f("levelsContainer", levelsContainer);
    f("levelHolderPrefab", levelHolderPrefab);
    f("tennisScene", tennisScene);
}

void LevelsLoader::Start() {
    GameManager* gm = GameManager::i;
    if (!gm) return;
    levelsDetails = &*gm->levelsDetails;
    playerData = &gm->data;

    if (levelModeBtn) levelModeBtn->Init("Levels", true, 0, [this](int) { ShowLevels(); });
    if (tennisModeBtn) tennisModeBtn->Init("Tennis", false, 1, [this](int) { ShowTennisMode(); });
    for (size_t k = 0; k < tennisDifficultLevels.size(); ++k) {
        int difficulty = static_cast<int>(k);
        StaticFunctions::CreateButton(
            tennisDifficultLevels[k].Get(), [this, difficulty] { StartTennisMode(difficulty); }, true);
    }

    size_t count = levelsDetails->levels.size();
    Engine::Transform* parent = levelsContainer ? &levelsContainer->transform() : nullptr;
    for (size_t i = 0; i <= count; ++i) {
        Engine::GameObject* made = Engine::Instantiate(levelHolderPrefab, parent);
        LevelHolder* holder = made ? made->GetComponent<LevelHolder>() : nullptr;
        if (!holder) continue;
        if (i == count) {
            made->name = "ComingSoon";
            holder->Init("Coming soon!", true, [] {
                PopUp::ShowPopUp("More levels are on the way. Thanks for climbing!", "", nullptr, std::nullopt, nullptr,
                                 std::nullopt, true, "Hello");
            });
            break;
        }
        made->name = "Level" + std::to_string(i + 1);
        bool unlocked = levelsDetails->levels[i].levelIndex <= playerData->UnlockedLevels;
        int index = static_cast<int>(i);
        holder->Init("Level " + std::to_string(i + 1), unlocked, [this, index] { LoadLevel(index); });
    }

    if (gm->gameMode == GameMode::Badminton)
        ShowTennisMode();
    else
        ShowLevels();
}

void LevelsLoader::StartTennisMode(int difficulty) {
    GameManager* gm = GameManager::i;
    if (!gm) return;
    Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Landscape);
    gm->gameMode = GameMode::Badminton;
    gm->currentDifficulty = static_cast<Difficulty>(difficulty);
    gm->LoadScene(tennisScene, true, 0, true);
}

void LevelsLoader::LoadLevel(int index) {
    GameManager* gm = GameManager::i;
    if (!gm || !levelsDetails || index < 0 || index >= static_cast<int>(levelsDetails->levels.size())) return;
    const LevelInfo& level = levelsDetails->levels[static_cast<size_t>(index)];
    if (playerData->UnlockedLevels < level.levelIndex) {
        if (TipsManager::Instance)
            TipsManager::Instance->ShowTip("Level Locked: finish the level before it first.", false);
        return;
    }
    LevelLoadTimer::Start(level.levelScene.sceneName);
    gm->LoadLevel(level, true);
}

void LevelsLoader::ScrollToChild(float scrollToChild) {
    if (!scrollRect || !levelsContainer) return;
    size_t children = levelsContainer->transform().Children().size();
    if (children == 0) return;
    scrollRect->SetHorizontalNormalizedPosition(1.0f / static_cast<float>(children) * scrollToChild);
}

void LevelsLoader::Test() {
    if (playerData) ScrollToChild(static_cast<float>(playerData->UnlockedLevels));
}

void LevelsLoader::ShowLevels() {
    if (levelModeBtn) levelModeBtn->ChangeActiveState(true);
    if (tennisModeBtn) tennisModeBtn->ChangeActiveState(false);
    if (levelModeUI) levelModeUI->SetActive(true);
    if (tennisModeUI) tennisModeUI->SetActive(false);
}

void LevelsLoader::ShowTennisMode() {
    if (levelModeBtn) levelModeBtn->ChangeActiveState(false);
    if (tennisModeBtn) tennisModeBtn->ChangeActiveState(true);
    if (levelModeUI) levelModeUI->SetActive(false);
    if (tennisModeUI) tennisModeUI->SetActive(true);
}

}  // namespace Vintrel
