#pragma once
/// Where the level bots put their fingers: the 540 x 960 portrait window, clear of the HUD at
/// the top and of the screen edges, and the climber's hands as a player sees them.
#include "engine/core/Math.h"

namespace Vintrel {

class LevelSession;

namespace TouchGeometry {

constexpr float SafeLeft = 40, SafeRight = 500, SafeTop = 330, SafeBottom = 920;
/// A full drag, in world units: the drag length at which the swing is strongest.
constexpr float FullDragUnits = 5;
/// Press this long before dragging: past the input's hold time.
constexpr double HoldDelay = 0.34;

Engine::Vec2 ClampSafe(Engine::Vec2 p);
Engine::Vec2 SafeCentre();
/// Window pixels per world unit of the main camera.
float PixelsPerUnit();
/// A world direction as a window-pixel direction (window y grows downwards).
Engine::Vec2 ScreenDirection(Engine::Vec2 world);
/// A press point with room for a drag of `pixels` along the window direction `dir`.
Engine::Vec2 PressFor(Engine::Vec2 dir, float pixels);

/// The hand that swings (the one that grabs next), and the one that holds.
Engine::Vec2 FreeHand(const LevelSession& session);
Engine::Vec2 HoldingHand(const LevelSession& session);

}  // namespace TouchGeometry
}  // namespace Vintrel
