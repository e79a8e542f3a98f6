// A page always has its canvas to draw into.
#include "engine/platform/Window.h"

namespace Engine {

bool Window::DisplayAvailable() { return true; }

}  // namespace Engine
