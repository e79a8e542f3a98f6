#pragma once
/// Raw input of the frame: the pointer (mouse and touch as one) and keys. Window events and the
/// headless script both feed it, so game code cannot tell them apart. Positions are window pixels,
/// origin top left.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Input {

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vec2 position;
    /// A press's world point when the one feeding it knows it (a replay anchored in the world):
    /// a pixel can only come within a rounding of it.
    std::optional<Vec2> world;
};

/// Clears the per-frame lists; called before the frame's events are fed.
void NewFrame();
void PointerDown(Vec2 windowPixels, std::optional<Vec2> worldPoint = std::nullopt);
void PointerMove(Vec2 windowPixels);
void PointerUp(Vec2 windowPixels);
void KeyDown(const std::string& name);
void KeyUp(const std::string& name);
/// Text typed this frame (UTF-8), from the platform's text-input events.
void TypeText(const std::string& utf8);

/// This frame's pointer events, in order.
const std::vector<PointerEvent>& PointerEvents();
bool PointerHeld();
Vec2 PointerPosition();
/// True in the frame the key went down ("E", "F12", "Escape", ...).
bool GetKeyDown(const std::string& name);
bool GetKey(const std::string& name);
/// Everything typed this frame, in order (UTF-8).
const std::string& TextTyped();

void Reset();

}  // namespace Engine::Input
