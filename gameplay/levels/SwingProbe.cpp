/*
 * Hangs a climber from a level's start, holds one full drag and compares the angle between its
 * hands with the drag's angle. Every measurement opens its own session, so none inherits the swing
 * of the one before.
 */
#include "gameplay/levels/SwingProbe.h"

#include <cmath>

#include "gameplay/levels/LevelSession.h"
#include "gameplay/levels/TouchGeometry.h"

namespace Vintrel::SwingProbe {

namespace {
constexpr float Pi = 3.14159265f;
constexpr double SettleSeconds = 2.5;

float Degrees(Engine::Vec2 v) { return std::atan2(v.y, v.x) * 180 / Pi; }
// Takes the short way round: 350 and 10 differ by 340, which becomes 20. The fmod also makes -90
// and 270 equal.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}
}  // namespace

// If the level does not open, only dragDegrees is filled in.
Alignment Measure(int levelIndex, float dragDegrees, double holdSeconds) {
    using namespace TouchGeometry;
    Alignment a;
    a.dragDegrees = dragDegrees;
    LevelSession session;
    if (!session.Open(levelIndex)) return a;
    while (session.LevelTime() < SettleSeconds) session.Frame();
    float rad = dragDegrees * Pi / 180;
    Engine::Vec2 dir = ScreenDirection({std::cos(rad), std::sin(rad)});
    float reach = FullDragUnits * PixelsPerUnit();
    // The finger travels a full drag; where the screen is too small, as far as it goes.
    Engine::Vec2 press = PressFor(dir, reach);
    session.Press(press);
    session.Frame();
    double t0 = session.LevelTime();
    while (session.LevelTime() < t0 + HoldDelay) session.Frame();
    session.Move(ClampSafe(press + dir * reach));
    double t1 = session.LevelTime();
    while (session.LevelTime() < t1 + holdSeconds) session.Frame();
    // Measured while the finger is still down, since the release would end the pose.
    Engine::Vec2 between = FreeHand(session) - HoldingHand(session);
    a.handDegrees = Degrees(between);
    a.errorDegrees = AngleBetween(a.handDegrees, dragDegrees);
    a.reach = between.Length();
    session.Release();
    session.Frame();
    return a;
}

std::vector<Alignment> EightDirections(int levelIndex, double holdSeconds) {
    std::vector<Alignment> out;
    for (int k = 0; k < 8; ++k) out.push_back(Measure(levelIndex, 45.0f * static_cast<float>(k), holdSeconds));
    return out;
}

}  // namespace Vintrel::SwingProbe
