#pragma once
// The whole game booted straight into one level, headless: the splash scene's persistent managers
// (game manager, time control, pop-up, transition screen, logger) run as in play, and the level is
// reached through the transition screen exactly as "--level N" reaches it. Buttons are pressed
// by name, as a finger would.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "support/HeadlessGame.h"

namespace Vintrel {
class LevelManager;
class PlayerData;
class PlayerHandController;
class UIManager;
}  // namespace Vintrel

namespace TestSupport {

/// The levelIndex of every level in the shipped levels table, in table order.
std::vector<int> ShippedLevelIndices();

/// Under the data folder `data`: a levels table whose one level (levelIndex 7) is the scene
/// `sceneName`, built from the game's own rig and "levels/Level07.json", which the test writes.
void WriteOneLevelScene(const std::string& data, const std::string& sceneName);

class LevelFixture : public HeadlessGame {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Boots the game into the level whose levelIndex is `levelIndex` and waits until it is set
    /// up and the transition screen has gone. `prepare`, when given, makes the saved player the
    /// game then loads.
    void OpenLevel(int levelIndex, const std::function<void(Vintrel::PlayerData&)>& prepare = nullptr);
    /// One frame (1/120 s of real time) with only the touches a script feeds.
    void Frame();
    /// Frames until `seconds` of real time have passed.
    void Seconds(double seconds);
    /// Press and release on the topmost active UI element with this name.
    void Click(const std::string& name);
    /// Wins the level: the level's stars listed in `stars` are brought to the climber's body
    /// (collected through their contacts), then the end trigger fires.
    void CollectStarsAndFinish(int stars);
    /// Fires a level trigger of the given kind (0 end, 2 star, 3 tip) by its object name.
    void ActivateTrigger(const std::string& objectName);
    /// The name of the active scene.
    std::string ActiveScene() const;
    bool ObjectActive(const std::string& path) const;

    Vintrel::LevelManager* manager = nullptr;
    Vintrel::UIManager* hud = nullptr;
    Vintrel::PlayerHandController* Climber() const;
};

}  // namespace TestSupport
