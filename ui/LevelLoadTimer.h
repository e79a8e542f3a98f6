#pragma once
/// Measures how long a chosen level takes to become playable: wall-clock time from the press on
/// its button to the end of the level scene's first frame, without the waits put in on purpose
/// on the way (the advert moment and the transition screen's hold). The result goes to the trace
/// as {"type": "level_ready", "name": scene, "load_ms": ms}.
#include <string>

namespace Vintrel {

class LevelLoadTimer {
public:
    /// A level button was pressed; `sceneName` is the scene that will load.
    static void Start(const std::string& sceneName);
    /// A deliberate wait begins / ends; the clock does not run in between. Waits may nest.
    static void PauseForWait();
    static void ResumeAfterWait();
    static bool Running();
    /// Milliseconds of the last finished measurement, -1 when none.
    static double LastMilliseconds();
    static void Reset();
};

}  // namespace Vintrel
