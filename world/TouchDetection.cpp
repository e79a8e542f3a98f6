/*
 * Passes a pointer press on to the OnTouch calls, ignoring which pointer it was and where.
 */
#include "world/TouchDetection.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"

namespace Vintrel {
namespace {
const Engine::Registrar<TouchDetection> registrar("TouchDetection");
}

void TouchDetection::OnPointerDown(const Engine::PointerEventData&) {
    Logger::Log("hi");
    OnTouch.Invoke();
}

}  // namespace Vintrel
