/*
 * Hands a level's three fields to a visitor under their keys.
 */
#include "core/LevelInfo.h"

namespace Vintrel {

void LevelInfo::Fields(Engine::FieldVisitor& f) {
    f("levelScene", levelScene);
    f("levelIndex", levelIndex);
    f("moveFor3Stars", moveFor3Stars);
}

}  // namespace Vintrel
