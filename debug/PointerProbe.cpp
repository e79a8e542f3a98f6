/*
 * Each handler forwards to Record, which writes one "pointer" trace entry holding the event's
 * label and its x and y position.
 */
#include "debug/PointerProbe.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"

namespace Vintrel {
namespace {
const Engine::Registrar<PointerProbe> registrar("PointerProbe");
}

void PointerProbe::Record(const char* event, const Engine::PointerEventData& e) {
    Engine::Trace::Write("pointer", Engine::Json{{"event", event}, {"x", e.position.x}, {"y", e.position.y}});
}

}  // namespace Vintrel
