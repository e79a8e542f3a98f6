#pragma once
/// The level-select screen of the title scene: a "Levels" tab with one button per level of the
/// level table (plus a last "Coming soon!" button) in a horizontal scroll view, and a "Tennis"
/// tab with one button per badminton difficulty. Starts the chosen level or match through the
/// game manager.
#include <vector>

#include "core/SerializedScene.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Vintrel {

struct LevelsDetails;
class PlayerData;
class ToggleButton;

class LevelsLoader : public Engine::Component {
public:
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<ToggleButton> levelModeBtn;
    Engine::Ref<ToggleButton> tennisModeBtn;
    /// Button k starts difficulty k (Easy, Medium, Hard).
    std::vector<Engine::Ref<Engine::Button>> tennisDifficultLevels;
    Engine::Ref<Engine::GameObject> levelModeUI;
    Engine::Ref<Engine::GameObject> tennisModeUI;
    Engine::Ref<Engine::RectTransform> levelsContainer;
    Engine::Prefab levelHolderPrefab;
    SerializedScene tennisScene;

    /// Starts a badminton match at `difficulty` (in landscape), with an advert first.
    void StartTennisMode(int difficulty);
    /// Starts the level at table position `index`, or shows "Level Locked" when the player has
    /// not reached it.
    void LoadLevel(int index);
    /// Scrolls to child `scrollToChild` of the level list (as a share of all its children).
    void ScrollToChild(float scrollToChild);
    /// Scrolls the list to the player's level.
    void Test();
    void ShowLevels();
    void ShowTennisMode();

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    LevelsDetails* levelsDetails = nullptr;
    PlayerData* playerData = nullptr;
};

}  // namespace Vintrel
