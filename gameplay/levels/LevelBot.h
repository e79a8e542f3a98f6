#pragma once
/// A player made of code that proves levels can be finished. It climbs the way a person does,
/// through touches on the input panel (press, hold, drag towards the next hold, release), and
/// searches headless, hold by hold with backtracking, for a sequence of touches that reaches the
/// end. Every touch is recorded, so a found climb is stored as a script and replayed later.
///
/// Each move steers the free hand: the finger stays a full drag away from the press point, along
/// the way from the hand to the target, and lets go once the hand is close. The variants differ
/// in how close, how hard and whether the climber first swings away to gain momentum.
#include <string>
#include <vector>

#include "engine/platform/Script.h"
#include "gameplay/levels/LevelSession.h"

namespace Vintrel::LevelBot {

struct Options {
    /// Moves tried in all before giving up.
    int maxAttempts = 800;
    /// Level time of the first touch: in the game the transition screen takes touches until then.
    double firstTouch = 2.5;
    /// Accept only climbs without a single reported miss (they replay the same in the tutorial,
    /// where misses are silent, and outside it).
    bool noMisses = true;
    /// Writes each attempt to the console.
    bool verbose = false;
};

struct Result {
    bool solved = false;
    /// The touches, "at" in level time.
    std::vector<Engine::ScriptAction> actions;
    /// The replay of `actions` through the script player that confirmed them.
    LevelRun replay;
    int attempts = 0;
    /// The holds of the route, in order.
    std::vector<std::string> route;
    std::string error;
};

/// Searches for a climb of the level whose levelIndex is `levelIndex`.
Result Solve(int levelIndex, const Options& options = {});

/// Plays `actions` on the level from a fresh start until it ends, or `extraSeconds` after the last
/// touch.
LevelRun Replay(int levelIndex, std::vector<Engine::ScriptAction> actions, double extraSeconds = 10);

/// "--solve 3", "--solve 1-12": solves and stores each solution next to its level file. Returns
/// the process exit code (0 when every level was solved).
int SolveFromCommandLine(const std::string& which);

}  // namespace Vintrel::LevelBot
