// Developer actions for the debug menu's buttons, bound by name in the splash scene.
#include "core/GameManager.h"
#include "core/Logger.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {
namespace {

const bool saveAction = BoundEvent::RegisterMethod<GameManager>("GameManager.SaveData", &GameManager::SaveData);

// Opens every level of the table (saved at once, so a restart keeps them).
const bool unlockAction = BoundEvent::Register("Debug.UnlockAllLevels", [](Engine::GameObject& go, const std::string&) {
    auto* gm = go.GetComponent<GameManager>();
    if (!gm) return;
    // A level is open when its index is at most UnlockedLevels.
    for (const LevelInfo& level : gm->levelsDetails->levels)
        if (gm->data.UnlockedLevels < level.levelIndex) gm->data.UnlockedLevels = level.levelIndex;
    Logger::LogInfo("All levels unlocked");
    gm->SaveData();
});

}  // namespace
}  // namespace Vintrel
