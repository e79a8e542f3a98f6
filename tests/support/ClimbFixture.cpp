#include "support/ClimbFixture.h"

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
    gripConnection.Disconnect();
    Engine::Input::Reset();
    EngineTest::TearDown();
}

void ClimbFixture::LoadClimbScene(bool tutorial) {
    ASSERT_TRUE(Engine::Scenes().LoadScene("ClimbTest"));
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find("Setup");
    ASSERT_NE(go, nullptr);
    setup = go->GetComponent<Vintrel::ClimbTestSetup>();
    ASSERT_NE(setup, nullptr);
    setup->followCamera.Reset();  // world points stay put under the finger
    setup->tutorial = tutorial;
    gripConnection = Vintrel::PlayerHandController::OnGrip.Subscribe([this](Engine::Collider2D* c, Engine::Vec2 p, bool ok) {
        grips.push_back({c ? c->gameObject().name : "", p, ok});
    });
    Frame();
    climber = setup->player.Get();
    ASSERT_NE(climber, nullptr);
    input = climber->dragInput.Get();
    ASSERT_NE(input, nullptr);
}

void ClimbFixture::Frame() {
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
    int steps = std::max(1, static_cast<int>(moveSeconds / FrameDt));
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Seconds(holdSeconds);
    Release();
}

void ClimbFixture::Flick(Engine::Vec2 fromWorld, Engine::Vec2 pixels, int frames) {
    Press(fromWorld);
    Engine::Vec2 start = pointer;
    for (int i = 1; i <= frames; ++i) {
        pointer = start + pixels * (static_cast<float>(i) / static_cast<float>(frames));
        Engine::Input::NewFrame();
        Engine::Input::PointerMove(pointer);
        Engine::Loop().Frame(FrameDt);
    }
    Release();
}

void ClimbFixture::Tap(Engine::Vec2 world) {
    Press(world);
    Release();
}

Engine::Vec2 ClimbFixture::HandPoint(bool right) const {
    auto& t = right ? climber->hingePositionR : climber->hingePositionL;
    return t->position().xy();
}

Engine::Vec2 ClimbFixture::FreeHand() const { return HandPoint(climber->isRightTurn); }
Engine::Vec2 ClimbFixture::HoldingHand() const { return HandPoint(!climber->isRightTurn); }

Engine::Collider2D* ClimbFixture::Hold(const std::string& name) const {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(name);
    return go ? go->GetComponent<Engine::Collider2D>() : nullptr;
}

Engine::Vec2 ClimbFixture::HoldPosition(const std::string& name) const {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(name);
    return go ? go->transform().position().xy() : Engine::Vec2{};
}

std::string ClimbFixture::HeldBy(bool right) const {
    Engine::HingeJoint2D* h = (right ? climber->hingeR : climber->hingeL).Get();
    if (!h || !h->enabled() || !h->connectedBody()) return "";
    return h->connectedBody()->gameObject().name;
}

}  // namespace TestSupport
