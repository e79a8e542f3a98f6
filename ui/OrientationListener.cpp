/*
 * Emits one static event, shared by all listeners, that says whether the screen is wider than
 * tall. A component in the scene triggers it from Start, on a resize and on a change of active
 * scene.
 */
#include "ui/OrientationListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"

namespace Vintrel {
namespace {
const Engine::Registrar<OrientationListener> registrar("OrientationListener");
const bool resetHook = Engine::TestHooks::Add([] { OrientationListener::ResetForTests(); });
}  // namespace

void OrientationListener::Announce() {
    // Equal width and height give false, so a square screen counts as portrait.
    if (OnChangedToLandscape.SubscriberCount() > 0)
        OnChangedToLandscape.Emit(Engine::Screen::Width() > Engine::Screen::Height());
}

void OrientationListener::Awake() {
    sceneChanged =
        Engine::SceneManager::activeSceneChanged.Subscribe([](Engine::Scene*, Engine::Scene*) { Announce(); });
    resized = Engine::Screen::OnResize().Subscribe([](int, int) { Announce(); });
}

void OrientationListener::Start() { Announce(); }

// Ends both subscriptions, so that a destroyed component no longer causes announcements.
void OrientationListener::OnDestroy() {
    sceneChanged.Disconnect();
    resized.Disconnect();
}

}  // namespace Vintrel
