#pragma once
// The climbing test scene, loaded headless: the climber hangs by its left hand on the lowest hold,
// the camera stands still, and a pointer is driven one frame at a time through Engine::Input, in
// world units, as a finger on the input panel would.
#include <vector>

#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "support/EngineFixture.h"

namespace Engine {
class Collider2D;
class GameObject;
}  // namespace Engine

namespace Vintrel {
class PlayerHandController;
class DragInput;
class ClimbTestSetup;
}  // namespace Vintrel

namespace TestSupport {

struct GripRecord {
    std::string hold;  // "" for a miss
    Engine::Vec2 point;
    bool success = false;
};

class ClimbFixture : public EngineTest {
protected:
    static constexpr float FrameDt = 1.0f / 120.0f;

    void SetUp() override;
    void TearDown() override;

    /// Loads the scene and runs its first frame (the climber is made and hangs). With `tutorial`
    /// the climber's misses are not reported.
    void LoadClimbScene(bool tutorial = false, const std::string& dressCode = "");

    /// One frame with no pointer events, or `n` of them.
    void Frame();
    void Frames(int n);
    void Seconds(float s) { Frames(static_cast<int>(s / FrameDt + 0.5f)); }
    /// Pointer events in world units, each in its own frame.
    void Press(Engine::Vec2 world);
    void MoveTo(Engine::Vec2 world);
    void Release();
    /// A held drag: press at `from`, wait past the hold time, move to `to` over `moveSeconds`,
    /// keep the finger there for `holdSeconds`, release.
    void HeldDrag(Engine::Vec2 from, Engine::Vec2 to, float moveSeconds = 0.25f, float holdSeconds = 0.6f);
    /// A player steering the free hand to `target`: presses, holds past the hold time, then keeps
    /// the finger a full drag away along the way from the free hand to the target, and lets go
    /// once the hand is within `releaseWithin` (or after `maxSeconds`). True when it got there.
    bool SwingTo(Engine::Vec2 target, float releaseWithin = 0.45f, float maxSeconds = 2.5f);
    /// Swings along a fixed direction for `seconds`, then lets go.
    void SwingAlong(Engine::Vec2 direction, float seconds);
    /// Moves a hold (its static body follows).
    void PlaceHold(const std::string& name, Engine::Vec2 position);
    /// A quick flick of `pixels` window pixels (y down) in `frames` frames, then release after
    /// `stillFrames` more with the finger still.
    void Flick(Engine::Vec2 fromWorld, Engine::Vec2 pixels, int frames = 6, int stillFrames = 0);
    /// Press and release at once.
    void Tap(Engine::Vec2 world);

    Engine::Vec2 ScreenOf(Engine::Vec2 world) const;
    /// The free hand's point, the holding hand's point.
    Engine::Vec2 FreeHand() const;
    Engine::Vec2 HoldingHand() const;
    Engine::Vec2 HandPoint(bool right) const;
    Engine::Collider2D* Hold(const std::string& name) const;
    Engine::Vec2 HoldPosition(const std::string& name) const;
    /// The body the right or left hand is pinned to ("" when it holds nothing).
    std::string HeldBy(bool right) const;

    Vintrel::PlayerHandController* climber = nullptr;
    Vintrel::DragInput* input = nullptr;
    Vintrel::ClimbTestSetup* setup = nullptr;
    std::vector<GripRecord> grips;

private:
    Engine::Connection gripConnection;
    Engine::Vec2 pointer;
};

}  // namespace TestSupport
