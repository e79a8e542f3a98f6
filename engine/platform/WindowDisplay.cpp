/*
 * Takes a non-empty DISPLAY or WAYLAND_DISPLAY as a sign of a reachable display, without
 * connecting to it.
 */
#include <cstdlib>

#include "engine/platform/Window.h"

namespace Engine {

bool Window::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool Window::DrawsToScreen() { return false; }

}  // namespace Engine
