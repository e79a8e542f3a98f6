// A page always has its canvas to draw into.
#include "engine/platform/Window.h"

namespace Engine {

bool Window::DisplayAvailable() { return true; }

// The canvas's own buffer is what the page shows; a frame drawn into a texture and copied there
// costs a second full-screen pass, which software WebGL (SwiftShader) pays in frame rate.
bool Window::DrawsToScreen() { return true; }

}  // namespace Engine
