/*
 * Builds the level-select list from the level table when the screen starts, and turns presses on
 * its buttons into a level load or a tennis match. Start creates the tiles in table order, putting
 * a header before a world's first level, and records in levelChild which child each level's button
 * became. Test and ScrollToChild rely on that record to bring the player's level into view.
 * Whether a level is open comes from WorldsData and the player's UnlockedLevels, both when a
 * button is drawn and again when it is pressed.
 */
#include "ui/LevelsLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/StaticFunctions.h"
#include "core/WorldsData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutGroup.h"
#include "ui/LevelHolder.h"
#include "ui/LevelLoadTimer.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/ToggleButton.h"
#include "ui/WorldHeader.h"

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
    f("worldHeaderPrefab", worldHeaderPrefab);
    f("tennisScene", tennisScene);
}

void LevelsLoader::Start() {
    GameManager* gm = GameManager::i;
    if (!gm) return;
    // Both pointers borrow from the game manager and are not owned here. Without a manager they
    // stay null, which LoadLevel and Test check for.
    levelsDetails = &*gm->levelsDetails;
    playerData = &gm->data;

    if (levelModeBtn) levelModeBtn->Init("Levels", true, 0, [this](int) { ShowLevels(); });
    if (tennisModeBtn) tennisModeBtn->Init("Tennis", false, 1, [this](int) { ShowTennisMode(); });
    for (size_t k = 0; k < tennisDifficultLevels.size(); ++k) {
        // Copied for each pass, so that each button's handler keeps its own difficulty and not the
        // loop counter.
        int difficulty = static_cast<int>(k);
        StaticFunctions::CreateButton(
            tennisDifficultLevels[k].Get(), [this, difficulty] { StartTennisMode(difficulty); }, true);
    }

    size_t count = levelsDetails->levels.size();
    Engine::Transform* parent = levelsContainer ? &levelsContainer->transform() : nullptr;
    const WorldsData worlds = WorldsData::Shipped();
    // -1 marks a level that has no button; it stays so when the prefab gives no LevelHolder.
    levelChild.assign(count, -1);
    int children = 0;
    int shownWorld = -1;
    // Runs one step past the table on purpose: the pass with i == count makes the "Coming soon!"
    // tile, so table reads must stay behind the i < count check or after the break.
    for (size_t i = 0; i <= count; ++i) {
        if (i < count && worldHeaderPrefab) {
            // Levels before the first world (the tutorial) go under the first world's header.
            int world = std::max(0, worlds.WorldIndexOf(levelsDetails->levels[i].levelIndex));
            // shownWorld only rises, so a world gets at most one header, placed before the first
            // of its levels met in the table.
            if (world > shownWorld && world < static_cast<int>(worlds.worlds.size())) {
                shownWorld = world;
                if (AddWorldHeader(worlds, world, parent)) ++children;
            }
        }
        Engine::GameObject* made = Engine::Instantiate(levelHolderPrefab, parent);
        LevelHolder* holder = made ? made->GetComponent<LevelHolder>() : nullptr;
        if (!holder) continue;
        if (i == count) {
            made->name = "ComingSoon";
            holder->Init("Coming soon!", true, [] {
                PopUp::ShowPopUp("More levels are on the way. Thanks for climbing!", "", nullptr, std::nullopt, nullptr,
                                 std::nullopt, true, "Hello");
            });
            // Passing "locked" hides the star count, while Init above got `true` so that the tile
            // looks open.
            holder->ShowStars(false, 0, 0);
            break;
        }
        // Headers and level buttons share one counter. With a header first, the level at table
        // position 0 is child 1; a second header after five levels is child 6, and the next level
        // child 7.
        levelChild[i] = children++;
        made->name = "Level" + std::to_string(i + 1);
        // The table position names the button and is passed to LoadLevel; levelIndex is the key
        // for unlocking and stars. The two need not be equal.
        int levelIndex = levelsDetails->levels[i].levelIndex;
        bool unlocked = worlds.IsLevelOpen(levelIndex, playerData->UnlockedLevels);
        int index = static_cast<int>(i);
        holder->Init("Level " + std::to_string(i + 1), unlocked, [this, index] { LoadLevel(index); });
        holder->ShowStars(unlocked, playerData->BestStars(levelIndex), LevelStarCount(levelIndex));
    }

    // Opens on the tab of the mode last set in the game manager, so a player coming back from a
    // tennis match sees the tennis tab.
    if (gm->gameMode == GameMode::Badminton)
        ShowTennisMode();
    else
        ShowLevels();
}

// Sums the stars over the whole level table, so the totals do not depend on how many buttons Start
// has made so far.
bool LevelsLoader::AddWorldHeader(const WorldsData& worlds, int world, Engine::Transform* parent) {
    Engine::GameObject* made = Engine::Instantiate(worldHeaderPrefab, parent);
    WorldHeader* header = made ? made->GetComponent<WorldHeader>() : nullptr;
    if (!made) return false;
    made->name = "World" + std::to_string(world + 1);
    const WorldInfo& info = worlds.worlds[static_cast<size_t>(world)];
    int stars = 0, total = 0;
    for (const LevelInfo& level : levelsDetails->levels) {
        // The same rule as in Start: levels that come before the first world count towards world
        // 0, under whose header they stand.
        if (std::max(0, worlds.WorldIndexOf(level.levelIndex)) != world) continue;
        // Capped per level, so that the sum cannot pass the total: a saved best of 3 in a level
        // that now has 2 stars adds 2.
        stars += std::min(playerData->BestStars(level.levelIndex), LevelStarCount(level.levelIndex));
        total += LevelStarCount(level.levelIndex);
    }
    // The world opens with the level before its first one: name that level the way the list does.
    std::string hint = "Finish the world before to open it";
    // With firstLevel 6, the level whose levelIndex is 5 is looked up; if it sits at table
    // position 4, the hint reads "Finish Level 5 to open it". When no level matches, the general
    // hint stays.
    for (size_t k = 0; k < levelsDetails->levels.size(); ++k)
        if (levelsDetails->levels[k].levelIndex == info.firstLevel - 1)
            hint = "Finish Level " + std::to_string(k + 1) + " to open it";
    // World 0 is shown as open whatever the unlock count, since no world comes before it.
    if (header)
        header->Init(world + 1, info.name, worlds.IsWorldOpen(world, playerData->UnlockedLevels) || world == 0, stars,
                     total, hint);
    return true;
}

void LevelsLoader::StartTennisMode(int difficulty) {
    GameManager* gm = GameManager::i;
    if (!gm) return;
    Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Landscape);
    // Mode and difficulty are set before LoadScene, so they are already in place when the load
    // begins. Start also reads the mode to choose the tab.
    gm->gameMode = GameMode::Badminton;
    gm->currentDifficulty = static_cast<Difficulty>(difficulty);
    gm->LoadScene(tennisScene, true, 0, true);
}

void LevelsLoader::LoadLevel(int index) {
    GameManager* gm = GameManager::i;
    if (!gm || !levelsDetails || index < 0 || index >= static_cast<int>(levelsDetails->levels.size())) return;
    const LevelInfo& level = levelsDetails->levels[static_cast<size_t>(index)];
    // Checked at the press because locked buttons stay pressable. It is the same test that Start
    // used to draw the button, so the two must change together.
    if (!WorldsData::Shipped().IsLevelOpen(level.levelIndex, playerData->UnlockedLevels)) {
        if (TipsManager::Instance)
            TipsManager::Instance->ShowTip("Level Locked: finish the world before it first.", false);
        return;
    }
    // The clock starts before the load is asked for, so the time spent inside LoadLevel counts
    // too.
    LevelLoadTimer::Start(level.levelScene.sceneName);
    gm->LoadLevel(level, true);
}

void LevelsLoader::ScrollToChild(float scrollToChild) {
    if (!scrollRect || !levelsContainer) return;
    Engine::RectTransform* content = levelsContainer.Get();
    const auto& children = content->transform().Children();
    if (children.empty()) return;
    // Lay the row out first: on the screen's first frame it has not been drawn yet.
    for (Engine::LayoutGroup* group : content->gameObject().GetComponents<Engine::LayoutGroup>()) group->ApplyLayout();
    // Rounds to the nearest child and keeps it in the row: of 10 children, 2.6 gives child 3 and
    // 50 gives child 9.
    int k = std::clamp(static_cast<int>(std::lround(scrollToChild)), 0, static_cast<int>(children.size()) - 1);
    auto* child = children[static_cast<size_t>(k)]->gameObject().GetComponent<Engine::RectTransform>();
    Engine::RectTransform* view =
        scrollRect->viewport ? scrollRect->viewport.Get() : scrollRect->gameObject().GetComponent<Engine::RectTransform>();
    if (!child || !view) return;
    Engine::Rect box = content->CanvasRect(), viewRect = view->CanvasRect(), item = child->CanvasRect();
    // The width of the row that does not fit the view. It is also the divisor at the end, so a row
    // that fits whole must leave early.
    float hidden = box.size().x - viewRect.size().x;
    if (hidden <= 0) {
        scrollRect->SetHorizontalNormalizedPosition(0);
        return;
    }
    // The view's left edge, measured from the row's left end: as little scrolled from the start
    // as shows the child whole with half a tile of what follows, never past the child's own
    // left edge (so it is never cut at either side) nor the row's ends.
    float itemMin = item.min().x - box.min().x, itemMax = item.max().x - box.min().x;
    // Row 3000 wide, view 1000, tile 200, child from 1400 to 1600: left = 1600 + 100 - 1000 = 700,
    // and 700 / 2000 scrolls to 0.35. For the first child it is 200 + 100 - 1000 = -700, which the
    // clamp makes 0.
    float left = itemMax + item.size().x * 0.5f - viewRect.size().x;
    left = std::min(left, itemMin);
    left = std::clamp(left, 0.0f, hidden);
    scrollRect->SetHorizontalNormalizedPosition(left / hidden);
}

// Gives -1 both for a position outside the table and for a level without a button, so callers need
// one check only.
int LevelsLoader::ChildOfLevel(int index) const {
    return index >= 0 && index < static_cast<int>(levelChild.size()) ? levelChild[static_cast<size_t>(index)] : -1;
}

void LevelsLoader::Test() {
    if (!playerData || !levelsDetails || levelsDetails->levels.empty()) return;
    // The newest level opened one by one is where the player is; past the table, the last one.
    int place = static_cast<int>(levelsDetails->levels.size()) - 1;
    // Takes the first level in table order whose levelIndex is not below UnlockedLevels. With
    // indexes 1 to 10 and UnlockedLevels 4 that is position 3; with 11 none matches and position 9
    // stays.
    for (size_t k = 0; k < levelsDetails->levels.size(); ++k)
        if (levelsDetails->levels[k].levelIndex >= playerData->UnlockedLevels) {
            place = static_cast<int>(k);
            break;
        }
    int child = ChildOfLevel(place);
    if (child >= 0) ScrollToChild(static_cast<float>(child));
}

// Tab state and panel visibility change together here and in ShowTennisMode, which sets the exact
// opposite; anything added to one belongs in the other.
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
