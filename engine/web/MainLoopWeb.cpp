// The browser owns the loop: it calls the frame once per display refresh (requestAnimationFrame)
// and the page stays responsive between frames.
#include <emscripten.h>

#include "engine/platform/MainLoop.h"

namespace Engine::MainLoop {
namespace {
std::function<bool()>& Frame() {
    static std::function<bool()> f;
    return f;
}
bool drawn = false;
void Tick() {
    if (!Frame()()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!drawn) {
        drawn = true;
        // The page's own clock, for load-time measurements.
        EM_ASM({ Module.craglineFirstFrameMs = performance.now(); });
    }
}
}  // namespace

void Run(const std::function<bool()>& frame) {
    Frame() = frame;
    // Does not return: it unwinds to the page with a JavaScript throw. No destructor runs, but the
    // stack of the functions between main and here is reused by the browser's calls to Tick, so
    // `frame` (copied above) must own its state.
    emscripten_set_main_loop(Tick, 0, 1);
}

bool PacesFrames() { return true; }

}  // namespace Engine::MainLoop
