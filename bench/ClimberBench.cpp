// One physics step of the climbing test scene with the climber swinging, a fixed number of steps
// from the same start: through the engine (a whole frame: the climber's per-step work, limb
// springs, transform sync and contact dispatch; the physics step is reported apart from the rest),
// and the same bodies and joints (the scene file plus the climber's template, hanging on the same
// hold) stepped by Box2D alone, given exactly the forces, torques and velocities the engine run
// applied to each body in each step, whatever the climber's code computes.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Allocations.h"
#include "BenchSupport.h"
#include "PhysicsReplay.h"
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

constexpr int Steps = 3000;

/// The engine's run: the climber hangs and settles, the finger presses and holds until the swing
/// starts, then drags round a slow circle, one physics step a frame.
class ClimberRun {
public:
    bool Begin() {
        BenchSupport::ResetEngine();
        if (!Engine::Scenes().LoadScene(SceneName)) return false;
        for (int k = 0; k < 50; ++k) Engine::Loop().Frame(Step);  // hang and settle
        cam = Engine::Camera::main();
        Engine::Input::NewFrame();
        Engine::Input::PointerDown(cam->WorldToScreenPoint(press));
        Engine::Loop().Frame(Step);
        for (int k = 0; k < 20; ++k) Engine::Loop().Frame(Step);  // past the hold time: the swing starts
        return true;
    }
    void Frame() {
        Engine::Input::NewFrame();
        if (++i % 10 == 0) Engine::Input::PointerMove(cam->WorldToScreenPoint(Finger(press, i)));
        Engine::Loop().Frame(Step);  // one frame of one physics step
    }

private:
    Engine::Camera* cam = nullptr;
    Engine::Vec2 press{0, -1};
    int i = 0;
};

void BM_ClimberStep_Engine(benchmark::State& state) {
    ClimberRun run;
    if (!run.Begin()) {
        state.SkipWithError("the climbing scene did not load");
        return;
    }
    BenchSupport::PhysicsTimer physics;
    BenchSupport::AllocationCount allocations;
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state) run.Frame();
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    BenchSupport::ReportFrameSplit(state, physics.Seconds(), total, allocations.Count());
    auto* setup = Engine::Scenes().GetActiveScene()->Find("Setup")->GetComponent<Vintrel::ClimbTestSetup>();
    state.counters["bodies"] = Engine::PhysicsWorld::Get().BodyCount();
    state.counters["joints"] = Engine::PhysicsWorld::Get().JointCount();
    state.counters["dragging"] = setup->player && setup->player->isDragging ? 1 : 0;
    BenchSupport::ResetEngine();
}
BENCHMARK(BM_ClimberStep_Engine)->Iterations(Steps);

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

void BM_ClimberStep_Box2D(benchmark::State& state) {
    // The engine's run first, recorded: what each step did to each body.
    BenchSupport::StepRecording recording;
    ClimberRun run;
    if (!run.Begin()) {
        state.SkipWithError("the climbing scene did not load");
        return;
    }
    size_t warmup = static_cast<size_t>(Engine::PhysicsWorld::Get().StepCount());
    for (int k = 0; k < Steps; ++k) run.Frame();
    recording.Finish(Engine::PhysicsWorld::Get().B2());
    BenchSupport::ResetEngine();

    Engine::Vec2 rightArm{};
    auto file = ClimbSceneWithClimber(rightArm);
    auto scene = file ? Engine::Box2DScene::FromFile(*file) : nullptr;
    if (!scene) {
        state.SkipWithError("the climbing scene and climber did not build");
        return;
    }
    BenchSupport::StepReplay replay(recording, scene->B2());
    size_t k = 0;
    for (; k < warmup; ++k) {
        replay.Apply(k);
        scene->Step(Step);
    }
    for (auto _ : state) {
        replay.Apply(k++);
        scene->Step(Step);
    }
    state.counters["bodies"] = scene->BodyCount();
    state.counters["joints"] = scene->JointCount();
    replay.Report(state);
}
BENCHMARK(BM_ClimberStep_Box2D)->Iterations(Steps);

}  // namespace
