#pragma once
// Frames for tests whose answers come from the web worker: between frames the test waits a
// little for the worker, never longer than it takes to answer, and the count is bounded.
#include "engine/http/Http.h"
#include "engine/time/FrameLoop.h"

namespace TestSupport {

template <class Pred>
bool FramesUntil(Pred done, int maxFrames = 600, float dt = 1.0f / 120.0f) {
    for (int k = 0; k < maxFrames && !done(); ++k) {
        if (Engine::Http::PendingCount() > 0) Engine::Http::WaitForResult(0.05);
        Engine::Loop().Frame(dt);
    }
    return done();
}

}  // namespace TestSupport
