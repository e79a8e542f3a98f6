/*
 * Switches the title scene between its four layouts. Start hides them all, shows the first one
 * without a fade and wires the buttons, which lead to OpenLayout either directly or through
 * OpenMainMenu. OpenLayout hides the current layout's picture at once and fades the new one in;
 * only the end of the fade makes the new one current and switches the old object off.
 * currentCanvasGroup therefore lags behind the last request while a fade runs.
 */
#include "ui/MainMenuUI.h"

#include "core/GameManager.h"
#include "core/MotionPreference.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "engine/tween/Tweens.h"
#include "shop/ShopManager.h"
#include "ui/FitToParent.h"
#include "ui/LevelsLoader.h"
#include "ui/OrientationListener.h"
#include "ui/SettingManager.h"

namespace Vintrel {
namespace {
const Engine::Registrar<MainMenuUI> registrar("MainMenuUI");
constexpr float FadeSeconds = 0.3f;
constexpr float ScrollDelay = 0.2f;
}  // namespace

void MainMenuUI::Fields(Engine::FieldVisitor& f) {
    f("shopManager", shopManager);
    f("levelsLoader", levelsLoader);
    f("mainHolder", mainHolder);
    f("portraitHeight", portraitHeight);
    f("landscapeHeight", landscapeHeight);
    f("playBtn", playBtn);
    f("settingsBtn", settingsBtn);
    f("shopBtn", shopBtn);
    f("levelCloseBtn", levelCloseBtn);
    f("settingsCloseBtn", settingsCloseBtn);
    f("shopCloseBtn", shopCloseBtn);
    f("mainMenuCanvasGroup", mainMenuCanvasGroup);
    f("levelCanvasGroup", levelCanvasGroup);
    f("settingCanvasGroup", settingCanvasGroup);
    f("shopCanvasGroup", shopCanvasGroup);
}

void MainMenuUI::Awake() {
    // OrientationListener makes its first announcement in its Start, so the subscription is taken
    // earlier, in Awake.
    orientation =
        OrientationListener::Subscribe([this](bool landscape) { OrientationListener_OnChangedToLandscape(landscape); });
}

// The handler holds a bare `this`, so it must be disconnected before the component goes away.
void MainMenuUI::OnDestroy() { orientation.Disconnect(); }

void MainMenuUI::OrientationListener_OnChangedToLandscape(bool landscape) {
    if (!mainHolder) return;
    // Axis 1 is the height; the width is left as it is.
    mainHolder->SetSizeWithCurrentAnchors(1, landscape ? landscapeHeight : portraitHeight);
    // The layouts are drawn for a portrait screen: in a wide window they shrink to fit, whole.
    FitToParent::Fit(*mainHolder, 0);
}

// Waits 0.2 s before calling Test. The loader is held through a Ref and checked when the delay
// ends, as it may be gone by then.
void MainMenuUI::ScrollLevelsSoon() {
    Engine::Ref<LevelsLoader> loader = levelsLoader;
    StaticFunctions::DelayExecute(
        this,
        [loader] {
            if (loader) loader->Test();
        },
        ScrollDelay, false);
}

void MainMenuUI::Start() {
    // Saved mute and volumes hold from the title's first frame, not from the settings' first showing.
    if (GameManager::i) SettingManager::ApplyMixer(GameManager::i->data);
    // Switches off all four first, so that the result does not depend on which layouts were left
    // active in the scene.
    for (Engine::CanvasGroup* layout :
         {mainMenuCanvasGroup.Get(), levelCanvasGroup.Get(), settingCanvasGroup.Get(), shopCanvasGroup.Get()})
        if (layout) layout->gameObject().SetActive(false);

    // A player who has just left a level returns to level select, scrolled to their place, and not
    // to the main menu.
    if (GameManager::i && GameManager::i->ExitFromLevel) {
        ScrollLevelsSoon();
        currentCanvasGroup = levelCanvasGroup;
    } else {
        currentCanvasGroup = mainMenuCanvasGroup;
    }
    if (currentCanvasGroup) currentCanvasGroup->gameObject().SetActive(true);

    StaticFunctions::CreateButton(
        playBtn.Get(),
        [this] {
            // The scroll delay (0.2 s) is shorter than the fade (0.3 s), so at full motion the
            // list moves while it is still fading in.
            ScrollLevelsSoon();
            OpenLayout(levelCanvasGroup.Get());
        },
        true);
    StaticFunctions::CreateButton(
        settingsBtn.Get(), [this] { OpenLayout(settingCanvasGroup.Get()); }, true);
    StaticFunctions::CreateButton(
        shopBtn.Get(), [this] { OpenLayout(shopCanvasGroup.Get()); }, true);
    StaticFunctions::CreateButton(
        levelCloseBtn.Get(), [this] { OpenMainMenu(); }, true);
    StaticFunctions::CreateButton(
        settingsCloseBtn.Get(), [this] { OpenMainMenu(); }, true);
    StaticFunctions::CreateButton(
        shopCloseBtn.Get(),
        [this] {
            // A try-on ends here: the player's own items go back on the preview.
            if (ShopManager* shop = shopManager.Get()) shop->ChangeCategory(0);
            OpenMainMenu();
        },
        true);
}

void MainMenuUI::OpenMainMenu() {
    if (GameManager::i) GameManager::i->SaveData();
    OpenLayout(mainMenuCanvasGroup.Get());
}

void MainMenuUI::OpenLayout(Engine::CanvasGroup* layout) {
    if (!layout) return;
    // The old layout turns invisible and stops taking presses now, but its object stays active
    // until the fade ends.
    if (Engine::CanvasGroup* current = currentCanvasGroup.Get()) {
        current->blocksRaycasts = false;
        current->alpha = 0;
    }
    layout->gameObject().SetActive(true);
    // The new layout takes no presses until its fade is complete; OnComplete turns them on.
    layout->blocksRaycasts = false;
    layout->alpha = 0;
    Engine::Ref<Engine::CanvasGroup> next(layout);
    // Reduced motion: the layouts change at once.
    const float seconds = MotionPreference::Reduced() ? 0.0f : FadeSeconds;
    // Reduced motion only shortens the tween to zero and does not skip it, because OnComplete does
    // the actual switch of the current layout.
    Engine::Tweens::Value(0, 1, seconds,
                          [next](float a) {
                              if (next) next->alpha = a;
                          })
        ->SetTarget(next)
        ->OnComplete([self = Engine::Ref<MainMenuUI>(this), next] {
            if (!self) return;
            // The layout recorded as current when the fade ends goes away, even when a second
            // fade started meanwhile; the last fade to end decides.
            Engine::CanvasGroup* old = self->currentCanvasGroup.Get();
            // Say A is current, B is opened, then C before B has faded in. B's end hides A and
            // makes B current; C's end hides B and makes C current. Opening the layout that is
            // already current must not hide it, hence the comparison.
            if (old && old != next.Get()) old->gameObject().SetActive(false);
            if (!next) return;
            next->blocksRaycasts = true;
            self->currentCanvasGroup = next;
            Engine::Trace::Write("menu", {{"layout", next->gameObject().name}});
        });
}

}  // namespace Vintrel
