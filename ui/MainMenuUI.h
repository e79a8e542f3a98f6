#pragma once
/// The title scene's four layouts: the main menu, level select, settings and the shop. Exactly
/// one is current; opening another cross-fades to it over 0.3 s, and every return to the main
/// menu saves the player data. Also sets the main holder's height for the screen orientation.
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

class LevelsLoader;
class ShopManager;

class MainMenuUI : public Engine::Component {
public:
    /// The shop of this scene; closing the shop resets it to its first category.
    Engine::Ref<ShopManager> shopManager;
    Engine::Ref<LevelsLoader> levelsLoader;
    Engine::Ref<Engine::RectTransform> mainHolder;
    float portraitHeight = 1920;
    float landscapeHeight = 1080;
    Engine::Ref<Engine::Button> playBtn;
    Engine::Ref<Engine::Button> settingsBtn;
    Engine::Ref<Engine::Button> shopBtn;
    Engine::Ref<Engine::Button> levelCloseBtn;
    Engine::Ref<Engine::Button> settingsCloseBtn;
    Engine::Ref<Engine::Button> shopCloseBtn;
    Engine::Ref<Engine::CanvasGroup> mainMenuCanvasGroup;
    Engine::Ref<Engine::CanvasGroup> levelCanvasGroup;
    Engine::Ref<Engine::CanvasGroup> settingCanvasGroup;
    Engine::Ref<Engine::CanvasGroup> shopCanvasGroup;

    /// Cross-fades from the current layout to `layout`.
    void OpenLayout(Engine::CanvasGroup* layout);
    /// Saves the player data, then opens the main menu.
    void OpenMainMenu();
    Engine::CanvasGroup* CurrentLayout() const { return currentCanvasGroup.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OrientationListener_OnChangedToLandscape(bool landscape);
    /// Opens level select and scrolls its list to the player's level shortly after.
    void ScrollLevelsSoon();
    Engine::Ref<Engine::CanvasGroup> currentCanvasGroup;
    Engine::Connection orientation;
};

}  // namespace Vintrel
