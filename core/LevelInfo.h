#pragma once
/// One level of the level table.
#include "core/SerializedScene.h"

namespace Vintrel {

struct LevelInfo {
    SerializedScene levelScene;
    /// The level's number in play order; unlocking and "next level" use it, not the table position.
    int levelIndex = 0;
    int moveFor3Stars = 0;

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
