#pragma once
/// The level-select screen of the title scene: a "Levels" tab with one button per level of the
/// level table (plus a last "Coming soon!" button) in a horizontal scroll view, a header tile
/// before each world's levels, and a "Tennis" tab with one button per badminton difficulty.
/// Levels open by world (tables/worlds.json). Starts the chosen level or match through the game
/// manager.
#include <vector>

#include "core/SerializedScene.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Vintrel {

struct LevelsDetails;
struct WorldsData;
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
    /// Template of a world's header tile (a WorldHeader); none gives a row without headers.
    Engine::Prefab worldHeaderPrefab;
    SerializedScene tennisScene;

    /// Starts a badminton match at `difficulty` (in landscape), with an advert first.
    void StartTennisMode(int difficulty);
    /// Starts the level at table position `index`, or shows "Level Locked" when the player has
    /// not reached it.
    void LoadLevel(int index);
    /// Scrolls the list so that its child number `scrollToChild` (counted from 0) is fully in
    /// view, with half a tile of the next one where the row allows.
    void ScrollToChild(float scrollToChild);
    /// Scrolls the list to the player's level: the newest one opened (the last when all are done).
    void Test();
    /// Position among the list's children of the button of the level at table position `index`.
    int ChildOfLevel(int index) const;
    void ShowLevels();
    void ShowTennisMode();

    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    /// Adds the header tile of world `world` (its position in the table); false when the template
    /// made nothing.
    bool AddWorldHeader(const WorldsData& worlds, int world, Engine::Transform* parent);

    LevelsDetails* levelsDetails = nullptr;
    PlayerData* playerData = nullptr;
    /// Child position of each level's button, by table position.
    std::vector<int> levelChild;
};

}  // namespace Vintrel
