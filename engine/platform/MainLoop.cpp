/*
 * Repeats a callback until it returns false, without pacing the frames.
 */
#include "engine/platform/MainLoop.h"

namespace Engine::MainLoop {

void Run(const std::function<bool()>& frame) {
    while (frame()) {
    }
}

bool PacesFrames() { return false; }

}  // namespace Engine::MainLoop
