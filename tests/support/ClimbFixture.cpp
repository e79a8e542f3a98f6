/*
 * Plays the climbing scene through simulated touches. The pointer helpers turn world points into
 * screen points, send one event and run one frame; HeldDrag, SwingTo, SwingAlong, Flick and Tap
 * are built from those steps. LoadClimbScene must come first, because it fills `climber`, `input`
 * and `setup`, which the hand queries read unchecked. Grip results arrive through an event
 * subscription and pile up in `grips`.
 */
#include "support/ClimbFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/ClimbTestSetup.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"

namespace TestSupport {

void ClimbFixture::SetUp() {
    EngineTest::SetUp();
    Engine::Input::Reset();
}

void ClimbFixture::TearDown() {
    // OnGrip is static and outlives the fixture, while the handler captures `this`. A connection
    // left open would call into a destroyed test.
    gripConnection.Disconnect();
    Engine::Input::Reset();
    EngineTest::TearDown();
}

// A failed ASSERT leaves just this function, not the calling test, so the pointers below it can
// still be null when the test goes on.
void ClimbFixture::LoadClimbScene(bool tutorial, const std::string& dressCode) {
    ASSERT_TRUE(Engine::Scenes().LoadScene("ClimbTest"));
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find("Setup");
    ASSERT_NE(go, nullptr);
    setup = go->GetComponent<Vintrel::ClimbTestSetup>();
    ASSERT_NE(setup, nullptr);
    setup->followCamera.Reset();  // world points stay put under the finger
    setup->tutorial = tutorial;
    setup->dressCode = dressCode;
    // Subscribed before the first frame, so a grip reported during that frame is recorded as well.
    gripConnection =
        Vintrel::PlayerHandController::OnGrip.Subscribe([this](Engine::Collider2D* c, Engine::Vec2 p, bool ok) {
            grips.push_back({c ? c->gameObject().name : "", p, ok});
        });
    Frame();
    climber = setup->player.Get();
    ASSERT_NE(climber, nullptr);
    input = climber->dragInput.Get();
    ASSERT_NE(input, nullptr);
}

void ClimbFixture::Frame() {
    // Input is advanced before the engine frame. The pointer helpers keep the same order and put
    // their event between the two, so that the event belongs to the frame that then runs.
    Engine::Input::NewFrame();
    Engine::Loop().Frame(FrameDt);
}

void ClimbFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

Engine::Vec2 ClimbFixture::ScreenOf(Engine::Vec2 world) const {
    return Engine::Camera::main()->WorldToScreenPoint(world);
}

void ClimbFixture::Press(Engine::Vec2 world) {
    // Kept so that Release lifts the finger where it last was.
    pointer = ScreenOf(world);
    Engine::Input::NewFrame();
    Engine::Input::PointerDown(pointer);
    Engine::Loop().Frame(FrameDt);
}

void ClimbFixture::MoveTo(Engine::Vec2 world) {
    pointer = ScreenOf(world);
    Engine::Input::NewFrame();
    Engine::Input::PointerMove(pointer);
    Engine::Loop().Frame(FrameDt);
}

void ClimbFixture::Release() {
    Engine::Input::NewFrame();
    Engine::Input::PointerUp(pointer);
    Engine::Loop().Frame(FrameDt);
}

void ClimbFixture::HeldDrag(Engine::Vec2 from, Engine::Vec2 to, float moveSeconds, float holdSeconds) {
    Press(from);
    Seconds(0.35f);  // past the hold time: the line shows and the force starts
    // At least one step, so a `moveSeconds` of 0 jumps to `to` in a single frame.
    int steps = std::max(1, static_cast<int>(moveSeconds / FrameDt));
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Seconds(holdSeconds);
    Release();
}

namespace {
/// The press and finger points of a full drag along `dir`, kept inside the view.
void DragEnds(Engine::Vec2 dir, Engine::Vec2& from, Engine::Vec2& to) {
    Engine::Camera* cam = Engine::Camera::main();
    Engine::Vec2 c = cam->transform().position().xy();
    float halfW = cam->orthographicSize * cam->aspect() * 0.9f, halfH = cam->orthographicSize * 0.9f;
    // Scale the half drag so both ends stay on screen.
    float half = 2.5f;
    // A component near zero sets no limit and would make the division blow up. For a straight
    // upward drag with an orthographic size of 2, halfH is 1.8, so half drops from 2.5 to 1.8 and
    // the drag is 3.6 units long; with size 5 it stays 2.5.
    if (std::abs(dir.x) > 1e-4f) half = std::min(half, halfW / std::abs(dir.x));
    if (std::abs(dir.y) > 1e-4f) half = std::min(half, halfH / std::abs(dir.y));
    from = c - dir * half;
    to = c + dir * half;
}
}  // namespace

bool ClimbFixture::SwingTo(Engine::Vec2 target, float releaseWithin, float maxSeconds) {
    Engine::Vec2 from, to;
    DragEnds((target - FreeHand()).Normalized(), from, to);
    Press(from);
    Seconds(0.32f);
    bool reached = false;
    for (int i = 0; i < static_cast<int>(maxSeconds / FrameDt); ++i) {
        // Tested before the finger moves, so a hand that starts close enough is let go without a
        // drag.
        if ((FreeHand() - target).Length() < releaseWithin) {
            reached = true;
            break;
        }
        // The same press point; the finger a full drag along the way to the target, on screen.
        Engine::Camera* cam = Engine::Camera::main();
        // The hand moves as the body swings, so the direction and the view limits are worked out
        // afresh for each frame.
        Engine::Vec2 c = cam->transform().position().xy();
        float halfW = cam->orthographicSize * cam->aspect() * 0.95f, halfH = cam->orthographicSize * 0.95f;
        Engine::Vec2 finger = from + (target - FreeHand()).Normalized() * 5.0f;
        // Each axis is clamped by itself, so near an edge the drag can be shorter than 5 units and
        // point a little away from the target.
        finger.x = std::clamp(finger.x, c.x - halfW, c.x + halfW);
        finger.y = std::clamp(finger.y, c.y - halfH, c.y + halfH);
        MoveTo(finger);
    }
    // Lifts the finger after a timeout too, so the next gesture starts clean. The result tells
    // that the hand came near, not that it gripped; `grips` and HeldBy tell that.
    Release();
    return reached;
}

void ClimbFixture::SwingAlong(Engine::Vec2 direction, float seconds) {
    Engine::Vec2 from, to;
    DragEnds(direction.Normalized(), from, to);
    Press(from);
    Seconds(0.32f);
    // These ten frames come on top of the hold before them and of `seconds`, which counts from the
    // full drag.
    for (int i = 1; i <= 10; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / 10.0f));
    Seconds(seconds);
    Release();
}

void ClimbFixture::PlaceHold(const std::string& name, Engine::Vec2 position) {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(name);
    ASSERT_NE(go, nullptr) << name;
    go->transform().SetPosition(position);
}

void ClimbFixture::Flick(Engine::Vec2 fromWorld, Engine::Vec2 pixels, int frames, int stillFrames) {
    Press(fromWorld);
    Engine::Vec2 start = pointer;
    for (int i = 1; i <= frames; ++i) {
        // Steps in screen pixels from the pressed point, whatever the camera's zoom: 60 pixels in
        // 6 frames move 10 per frame. Writing to `pointer` makes Release happen at the end of the
        // flick.
        pointer = start + pixels * (static_cast<float>(i) / static_cast<float>(frames));
        Engine::Input::NewFrame();
        Engine::Input::PointerMove(pointer);
        Engine::Loop().Frame(FrameDt);
    }
    Frames(stillFrames);
    Release();
}

void ClimbFixture::Tap(Engine::Vec2 world) {
    // The press and the release take a frame each, so a tap lasts two frames.
    Press(world);
    Release();
}

Engine::Vec2 ClimbFixture::HandPoint(bool right) const {
    auto& t = right ? climber->hingePositionR : climber->hingePositionL;
    return t->position().xy();
}

// isRightTurn picks the right hand as the free one. HoldingHand negates the same flag, so the two
// never name the same hand.
Engine::Vec2 ClimbFixture::FreeHand() const { return HandPoint(climber->isRightTurn); }
Engine::Vec2 ClimbFixture::HoldingHand() const { return HandPoint(!climber->isRightTurn); }

Engine::Collider2D* ClimbFixture::Hold(const std::string& name) const {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(name);
    return go ? go->GetComponent<Engine::Collider2D>() : nullptr;
}

Engine::Vec2 ClimbFixture::HoldPosition(const std::string& name) const {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(name);
    // An unknown name gives the origin, the same answer as for a hold placed there.
    return go ? go->transform().position().xy() : Engine::Vec2{};
}

std::string ClimbFixture::HeldBy(bool right) const {
    Engine::HingeJoint2D* h = (right ? climber->hingeR : climber->hingeL).Get();
    // A joint that is switched off counts as holding nothing, even if a body is still connected to
    // it.
    if (!h || !h->enabled() || !h->connectedBody()) return "";
    return h->connectedBody()->gameObject().name;
}

}  // namespace TestSupport
