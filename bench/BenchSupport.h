#pragma once
// What the benchmarks share: a clean engine, and a headless window with a renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace BenchSupport {

/// Registers BM_LevelReplay_NoDraw for every level of the levels table with a stored solution.
void RegisterLevelReplays();
/// Scenes, static state, clock, frame loop and input back to a fresh start.
void ResetEngine();
/// A headless 540 x 960 window; null after telling `state` why it cannot open.
std::unique_ptr<Engine::Window> OpenWindow(benchmark::State& state);
/// The renderer of `window`; null after telling `state` that this backend cannot start here.
Engine::Renderer* CreateRenderer(benchmark::State& state, Engine::Window& window, Engine::RenderBackend backend);

}  // namespace BenchSupport
