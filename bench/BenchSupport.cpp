/*
 * Resets the engine state that benchmarks share and opens what drawing ones need; a failed opening
 * marks `state` as skipped and returns null, so callers must test the result before going on.
 */
#include "BenchSupport.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

namespace BenchSupport {

// Scenes go first, so their objects are torn down before the clock, loop and input are reset.
void ResetEngine() {
    Engine::Scenes().Reset();
    Engine::TestHooks::ResetAll();
    Engine::Time().Reset();
    Engine::Loop().Reset();
    Engine::Input::Reset();
}

std::unique_ptr<Engine::Window> OpenWindow(benchmark::State& state) {
    std::string error;
    auto window = Engine::Window::Open(true, 540, 960, &error);
    if (!window) state.SkipWithError(("no window: " + error).c_str());
    return window;
}

Engine::Renderer* CreateRenderer(benchmark::State& state, Engine::Window& window, Engine::RenderBackend backend) {
    Engine::Renderer* renderer = Engine::Renderer::Create(window, backend);
    if (!renderer) state.SkipWithError("this renderer cannot be created here");
    return renderer;
}

}  // namespace BenchSupport
