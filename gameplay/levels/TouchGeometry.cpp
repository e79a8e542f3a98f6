/*
 * Works out where a bot's finger goes down and which way it drags, in window pixels, and looks up
 * the position of either of the climber's hands. Press points are built around the centre of the
 * safe rectangle and then clamped into it, while the pixel scale is read from the main camera at
 * each call.
 */
#include "gameplay/levels/TouchGeometry.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelSession.h"

namespace Vintrel::TouchGeometry {

Engine::Vec2 ClampSafe(Engine::Vec2 p) {
    return {std::clamp(p.x, SafeLeft, SafeRight), std::clamp(p.y, SafeTop, SafeBottom)};
}

Engine::Vec2 SafeCentre() { return {(SafeLeft + SafeRight) * 0.5f, (SafeTop + SafeBottom) * 0.5f}; }

float PixelsPerUnit() {
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return 96;
    // Projects two points one unit apart and measures the gap, so the result follows the camera's
    // current zoom.
    return (cam->WorldToScreenPoint(Engine::Vec2{1, 0}) - cam->WorldToScreenPoint(Engine::Vec2{0, 0})).Length();
}

Engine::Vec2 ScreenDirection(Engine::Vec2 world) { return {world.x, -world.y}; }

// Starts half the drag behind the centre, so the drag is centred on it. The centre is (270, 625):
// dir {1, 0} with 200 pixels presses at (170, 625) and ends at (370, 625).
Engine::Vec2 PressFor(Engine::Vec2 dir, float pixels) { return ClampSafe(SafeCentre() - dir * (pixels * 0.5f)); }

namespace {
Engine::Vec2 Hand(const LevelSession& session, bool free) {
    PlayerHandController* c = session.Climber();
    if (!c) return {};
    // Equal flags select R: with isRightTurn true the free hand is R and the holding hand L, and
    // with false they swap.
    bool right = c->isRightTurn == free;
    auto& t = right ? c->hingePositionR : c->hingePositionL;
    return t ? t->position().xy() : Engine::Vec2{};
}
}  // namespace

Engine::Vec2 FreeHand(const LevelSession& session) { return Hand(session, true); }
Engine::Vec2 HoldingHand(const LevelSession& session) { return Hand(session, false); }

}  // namespace Vintrel::TouchGeometry
