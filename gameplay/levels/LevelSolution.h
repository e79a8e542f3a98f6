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

/// A touch of a replay that lands on the world point its pixel showed at an earlier moment
/// (`capturedAt`, seconds on the script's clock), wherever the camera has moved since.
struct WorldAnchor {
    size_t action = 0;
    double capturedAt = 0;
};

struct HoldFreeClimb {
    std::vector<Engine::ScriptAction> actions;
    std::vector<WorldAnchor> anchors;
};

/// A press-hold-drag climb retold in the hold-free swing's gestures: each touch lands in the
/// frame its hold would have started, on the world point the press was on (the swing aims from
/// there), the same drag follows, the finger lifts, and a tap where the finger last was lets go
/// in the frame of the stored release.
HoldFreeClimb HoldFreeGestures(const std::vector<Engine::ScriptAction>& climb, float holdTime);

}  // namespace Vintrel::LevelSolution
