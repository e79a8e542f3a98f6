/*
 * Finds levels by number with a linear scan.
 */
#include "core/LevelsDetails.h"

namespace Vintrel {

LevelInfo* LevelsDetails::GetLevelInfo(int index) {
    for (LevelInfo& level : levels)
        if (level.levelIndex == index) return &level;
    return nullptr;
}

const LevelInfo* LevelsDetails::GetLevelInfo(int index) const {
    // The cast only lets both overloads share one scan, which modifies nothing.
    return const_cast<LevelsDetails*>(this)->GetLevelInfo(index);
}

void LevelsDetails::Fields(Engine::FieldVisitor& f) { f("levels", levels); }

}  // namespace Vintrel
