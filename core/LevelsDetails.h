#pragma once
/// The table of levels, in display order.
#include <vector>

#include "core/LevelInfo.h"

namespace Vintrel {

struct LevelsDetails {
    std::vector<LevelInfo> levels;

    /// The first level whose levelIndex is `index` (not the table position); null when none has it.
    LevelInfo* GetLevelInfo(int index);
    const LevelInfo* GetLevelInfo(int index) const;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
