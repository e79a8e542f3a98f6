#pragma once
/// Who drives the frames. A desktop program calls the frame function in a loop until it says
/// stop; a browser page must hand the loop to the browser, which calls it once per display
/// refresh, so Run returns only on the desktop. There the stack frames between main and Run are
/// reused by the browser's calls once the loop is handed over: `frame` must own what it uses
/// (captured by value), never refer to its callers' locals.
#include <functional>

namespace Engine::MainLoop {

/// Calls `frame` until it returns false.
void Run(const std::function<bool()>& frame);
/// True when the platform paces the frames itself (the browser's refresh), so the app must not
/// wait between frames.
bool PacesFrames();

}  // namespace Engine::MainLoop
