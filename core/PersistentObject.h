#pragma once
/// The splash scene's root that survives every scene load and carries the game manager and the
/// managers it references. A second copy (a reloaded splash scene) removes itself.
///
/// It also carries the developer overlay: a menu panel that slides in and out with a toggle
/// button and shows the log while open, a list of named developer actions, and the performance
/// graph switch. Nothing in the game's flow opens the menu; buttons wired in scene files do,
/// and, when the deployment settings name a key (`developerMenuKey`), that key does.
#include <string>
#include <vector>

#include "debug/DebugEvents.h"
#include "engine/core/Component.h"

namespace Engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Vintrel {

class GameManager;
class PerformanceGraph;

class PersistentObject : public Engine::Component {
public:
    static PersistentObject* instance;
    /// True on phones; nothing in this build sets it, so desktop objects show everywhere.
    inline static bool isMobilePlatform = false;

    Engine::Ref<GameManager> gameManager;
    int targetFPS = 120;

    // --- Developer overlay ---
    Engine::Ref<Engine::RectTransform> debugMenu;
    Engine::Ref<Engine::Button> toggleBtn;
    std::vector<DebugEvents> debugFunctions;
    /// The log area; shown only while the menu is open.
    Engine::Ref<Engine::GameObject> logRect;
    bool isMenuOpened = false;
    /// What ToggleGraphly switches.
    Engine::Ref<PerformanceGraph> performanceGraph;

    /// Slides the menu open (anchored at (0, 0)) or closed (its own height below its anchor,
    /// out of view), showing the log area exactly while open.
    void ToggleOpen();
    /// Activates the menu's object.
    void ShowDebugOptions();
    /// Runs the action `debugFunctions[index - 1]` (counting from 1), if there is one.
    void TriggerFunction(int index);
    /// Shows or hides the performance graph.
    void ToggleGraphly();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void SetUpDebugMenu();
    /// The key that opens the menu ("" for none), from the deployment settings.
    std::string developerMenuKey;
};

}  // namespace Vintrel
