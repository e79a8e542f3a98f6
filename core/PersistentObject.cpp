/*
 * Keeps a single root object alive across scene loads, starts the game manager from it and drives
 * the developer overlay. Awake settles which copy is the instance before anything else, then runs
 * Init, the frame settings and the menu set-up in that order. The overlay's state is isMenuOpened,
 * which ToggleOpen turns into the log's visibility and the panel's position. Scene buttons reach
 * the public actions through the names registered here.
 */
#include "core/PersistentObject.h"

#include "core/FrameCap.h"
#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/StaticFunctions.h"
#include "debug/PerformanceGraph.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

PersistentObject* PersistentObject::instance = nullptr;

namespace {
const Engine::Registrar<PersistentObject> registrar("PersistentObject");
// Clears the static pointer through the test hooks, so a leftover instance does not make the next
// root destroy itself.
const bool resetHook = Engine::TestHooks::Add([] { PersistentObject::instance = nullptr; });
// Developer actions that scene files bind to buttons.
const bool toggleGraphAction =
    BoundEvent::RegisterMethod<PersistentObject>("PersistentObject.ToggleGraphly", &PersistentObject::ToggleGraphly);
const bool toggleOpenAction =
    BoundEvent::RegisterMethod<PersistentObject>("PersistentObject.ToggleOpen", &PersistentObject::ToggleOpen);
const bool showOptionsAction = BoundEvent::RegisterMethod<PersistentObject>("PersistentObject.ShowDebugOptions",
                                                                            &PersistentObject::ShowDebugOptions);
}  // namespace

void PersistentObject::Fields(Engine::FieldVisitor& f) {
    f("gameManager", gameManager);
    f("targetFPS", targetFPS);
    f("debugMenu", debugMenu);
    f("toggleBtn", toggleBtn);
    f("debugFunctions", debugFunctions);
    f("logRect", logRect);
    f("isMenuOpened", isMenuOpened);
    f("performanceGraph", performanceGraph);
}

void PersistentObject::Awake() {
    // A later copy leaves before touching the game manager or the frame settings, so those run
    // only for the surviving root.
    if (instance && instance != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    Engine::DontDestroyOnLoad(&gameObject());
    instance = this;
    if (gameManager)
        gameManager->Init();
    else
        Logger::LogError("the persistent root has no game manager");
    Engine::Time().SetTargetFrameRate(FrameCap::Current(targetFPS));
    Engine::Time().SetVSyncCount(0);
    SetUpDebugMenu();
}

void PersistentObject::SetUpDebugMenu() {
    StaticFunctions::CreateButton(
        toggleBtn.Get(), [this] { ToggleOpen(); }, false);
    if (Engine::RectTransform* menu = debugMenu.Get()) menu->gameObject().SetActive(false);
    // Set to true so that the toggle below flips it to false and applies the closed state: log
    // hidden, panel moved down by its height.
    isMenuOpened = true;
    ToggleOpen();
    if (GameManager* gm = gameManager.Get()) developerMenuKey = gm->settings->developerMenuKey;
}

void PersistentObject::Update() {
    // An empty key turns the shortcut off, and a copy that is not the instance ignores input.
    if (instance != this || developerMenuKey.empty() || !Engine::Input::GetKeyDown(developerMenuKey)) return;
    Engine::RectTransform* menu = debugMenu.Get();
    if (!menu) return;
    // Set-up leaves the menu's object inactive, so the first key press has to activate it before
    // sliding it open.
    if (!menu->gameObject().activeSelf()) ShowDebugOptions();
    ToggleOpen();
}

void PersistentObject::ToggleOpen() {
    isMenuOpened = !isMenuOpened;
    if (Engine::GameObject* log = logRect.Get()) log->SetActive(isMenuOpened);
    if (Engine::RectTransform* menu = debugMenu.Get())
        menu->anchoredPosition = isMenuOpened ? Engine::Vec2{0, 0} : Engine::Vec2{0, -menu->rect().height};
}

void PersistentObject::ShowDebugOptions() {
    if (Engine::RectTransform* menu = debugMenu.Get()) menu->gameObject().SetActive(true);
}

void PersistentObject::TriggerFunction(int index) {
    // With three actions, 1 to 3 are accepted; 0, negatives and 4 do nothing.
    if (index < 1 || index > static_cast<int>(debugFunctions.size())) return;
    BoundEvent& action = debugFunctions[static_cast<size_t>(index - 1)].debugEvent;
    if (!action.Empty()) action.Invoke();
}

void PersistentObject::ToggleGraphly() {
    if (PerformanceGraph* graph = performanceGraph.Get()) graph->Toggle();
}

void PersistentObject::OnDestroy() {
    // The check keeps a discarded copy from clearing the pointer to the surviving root.
    if (instance == this) instance = nullptr;
}

}  // namespace Vintrel
