/*
 * Picks the phone object or the desktop one every time the component is enabled, from the value
 * PersistentObject::isMobilePlatform has at that moment.
 */
#include "gameplay/PlatformHandler.h"

#include "core/GameManager.h"  // PersistentObject.h reads a Ref<GameManager>
#include "core/PersistentObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Vintrel {

namespace {
const Engine::Registrar<PlatformHandler> registrar("PlatformHandler");
}

void PlatformHandler::Fields(Engine::FieldVisitor& f) {
    f("androidObj", androidObj);
    f("PCObject", PCObject);
}

void PlatformHandler::OnEnable() {
    bool mobile = PersistentObject::isMobilePlatform;
    // An unset reference is skipped, so the other object is still switched.
    if (Engine::GameObject* pc = PCObject.Get()) pc->SetActive(!mobile);
    if (Engine::GameObject* phone = androidObj.Get()) phone->SetActive(mobile);
}

}  // namespace Vintrel
