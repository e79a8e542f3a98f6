// One physics step of the climbing test scene with the climber swinging: through the engine (the
// climber's per-step work, limb springs, transform sync and contact dispatch included), and the
// same bodies and joints (the scene file plus the climber's template, hanging on the same hold)
// stepped by Box2D alone with the same swing force.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/ClimbTestSetup.h"
#include "gameplay/PlayerHandController.h"

namespace {

constexpr float Step = 0.02f;
constexpr const char* SceneName = "ClimbTest";
constexpr const char* ClimberTemplate = "templates/Climber.json";

/// The finger's point on a slow circle around the press point, a full drag away.
Engine::Vec2 Finger(Engine::Vec2 press, int i) {
    float a = static_cast<float>(i) * 0.02f;
    return press + Engine::Vec2{std::cos(a), std::sin(a)} * 2.2f;
}

void BM_ClimberStep_Engine(benchmark::State& state) {
    BenchSupport::ResetEngine();
    if (!Engine::Scenes().LoadScene(SceneName)) {
        state.SkipWithError("the climbing scene did not load");
        return;
    }
    for (int i = 0; i < 50; ++i) Engine::Loop().Frame(Step);  // hang and settle
    Engine::Camera* cam = Engine::Camera::main();
    Engine::Vec2 press{0, -1};
    Engine::Input::NewFrame();
    Engine::Input::PointerDown(cam->WorldToScreenPoint(press));
    Engine::Loop().Frame(Step);
    for (int i = 0; i < 20; ++i) Engine::Loop().Frame(Step);  // past the hold time: the swing starts
    int i = 0;
    for (auto _ : state) {
        Engine::Input::NewFrame();
        if (++i % 10 == 0) Engine::Input::PointerMove(cam->WorldToScreenPoint(Finger(press, i)));
        Engine::Loop().Frame(Step);  // one frame of one physics step
    }
    auto* setup = Engine::Scenes().GetActiveScene()->Find("Setup")->GetComponent<Vintrel::ClimbTestSetup>();
    state.counters["bodies"] = Engine::PhysicsWorld::Get().BodyCount();
    state.counters["joints"] = Engine::PhysicsWorld::Get().JointCount();
    state.counters["dragging"] = setup->player && setup->player->isDragging ? 1 : 0;
    BenchSupport::ResetEngine();
}
BENCHMARK(BM_ClimberStep_Engine);

/// Rewrites the template's own references ("/Torso") as paths from the scene's root.
void Reroot(Engine::Json& node, const std::string& root) {
    if (node.is_string()) {
        std::string s = node.get<std::string>();
        if (!s.empty() && s[0] == '/') node = s == "/" ? root : root + s;
    } else if (node.is_array() || node.is_object()) {
        for (auto& child : node) Reroot(child, root);
    }
}

/// The scene file with the climber's template placed as the set-up places it, its left hand
/// pinned to the start hold and its sliding body put away.
std::optional<Engine::Json> ClimbSceneWithClimber(Engine::Vec2& rightHandStart) {
    auto scene = Engine::Assets::LoadJson(std::string("scenes/") + SceneName + ".json");
    auto climber = Engine::Assets::LoadJson(ClimberTemplate);
    if (!scene || !climber) return std::nullopt;
    Engine::Vec2 hold{}, padding{1.22f, 0};
    for (const auto& o : (*scene)["objects"])
        if (o.value("name", "") == "Hold01") hold = {o["position"][0].get<float>(), o["position"][1].get<float>()};
    Engine::Json c = *climber;
    std::string root = "/" + c.value("name", "Climber");
    Reroot(c, root);
    Engine::Vec2 at = hold + padding;
    c["position"] = Engine::Json::array({at.x, at.y, 0});
    for (auto& part : c["children"]) {
        std::string name = part.value("name", "");
        if (name == "SlideBody") part["active"] = false;
        for (auto& comp : part["components"])
            if (comp.value("type", "") == "HingeJoint2D" && !comp.value("enabled", true) && name == "LeftArm") {
                comp["enabled"] = true;
                comp["connectedBody"] = "/Hold01";
                comp["connectedAnchor"] = Engine::Json::array({0, 0});
            }
        if (name == "RightArm")
            rightHandStart = at + Engine::Vec2{part["position"][0].get<float>(), part["position"][1].get<float>()};
    }
    (*scene)["objects"].push_back(c);
    return *scene;
}

b2Body* NearestBody(b2World& world, Engine::Vec2 p) {
    b2Body* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        float d = (b->GetPosition() - b2Vec2(p.x, p.y)).LengthSquared();
        if (d < bestD) bestD = d, best = b;
    }
    return best;
}

void BM_ClimberStep_Box2D(benchmark::State& state) {
    BenchSupport::ResetEngine();
    Engine::Vec2 rightArm{};
    auto file = ClimbSceneWithClimber(rightArm);
    auto scene = file ? Engine::Box2DScene::FromFile(*file) : nullptr;
    if (!scene) {
        state.SkipWithError("the climbing scene and climber did not build");
        return;
    }
    b2Body* arm = NearestBody(scene->B2(), rightArm);
    for (int i = 0; i < 50; ++i) scene->Step(Step);
    // The swing: the climber's full-drag force on its free hand, turning with the finger.
    const float force = 12.0f * 5.0f;
    int i = 0;
    for (auto _ : state) {
        Engine::Vec2 dir = (Finger({0, 0}, ++i)).Normalized();
        b2Vec2 hand = arm->GetWorldPoint(b2Vec2(0.5f, 0));
        arm->ApplyForce(b2Vec2(dir.x * force, dir.y * force), hand, true);
        scene->Step(Step);
    }
    state.counters["bodies"] = scene->BodyCount();
    state.counters["joints"] = scene->JointCount();
}
BENCHMARK(BM_ClimberStep_Box2D);

}  // namespace
