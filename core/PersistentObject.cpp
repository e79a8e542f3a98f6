#include "core/PersistentObject.h"

#include "core/GameManager.h"
#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"

namespace Vintrel {

PersistentObject* PersistentObject::instance = nullptr;

namespace {
const Engine::Registrar<PersistentObject> registrar("PersistentObject");
const bool resetHook = Engine::TestHooks::Add([] { PersistentObject::instance = nullptr; });
}  // namespace

void PersistentObject::Awake() {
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
    Engine::Time().SetTargetFrameRate(targetFPS);
    Engine::Time().SetVSyncCount(0);
}

void PersistentObject::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace Vintrel
