#pragma once
/// Stored solutions: the touches that finish a level, in the script format (JSON lines of
/// "press", "move" and "release" in window pixels), with "at" counted in seconds of real time
/// from the frame the level manager set the level up. Kept as data/levels/LevelNN.solution.jsonl.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Script.h"

namespace Vintrel::LevelSolution {

/// "levels/Level03.solution.jsonl" for index 3.
std::string PathFor(int levelIndex);
/// The stored solution of a level; nullopt with `error` when it is missing or malformed.
std::optional<std::vector<Engine::ScriptAction>> Load(int levelIndex, std::string* error);
/// The actions as script lines (press, move and release only).
std::string Text(const std::vector<Engine::ScriptAction>& actions);

}  // namespace Vintrel::LevelSolution
