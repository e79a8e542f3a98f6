/*
 * Turns each frame's real duration into capped, then scaled, game time.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace Engine {

void Clock::BeginFrame(float realDt) {
    realTime += realDt;
    // At the default cap, a 2 s frame counts as 1/3 s.
    unscaledDeltaTime = std::min(realDt, maxDeltaTime);
    unscaledTime += unscaledDeltaTime;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    ++frameCount;
}

Clock& Time() {
    static Clock clock;
    return clock;
}

}  // namespace Engine
