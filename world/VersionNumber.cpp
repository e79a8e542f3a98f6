/*
 * Writes the application's version into the label once, at Start; without a label it does nothing,
 * and later changes are not followed.
 */
#include "world/VersionNumber.h"

#include "app/GameVersion.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace Vintrel {
namespace {
const Engine::Registrar<VersionNumber> registrar("VersionNumber");
}

void VersionNumber::Fields(Engine::FieldVisitor& f) { f("versionTxt", versionTxt); }

void VersionNumber::Start() {
    if (Engine::Text* label = versionTxt.Get()) label->text = ApplicationVersion();
}

}  // namespace Vintrel
