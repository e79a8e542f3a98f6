// One frame of one physics step of a badminton rally: the match scene opened on its own, the
// computer against a player steered the same way, both ragdolls with their rackets, the shuttle,
// the sensors and the match controller. The game never ends (pointToWin is out of reach), so
// every frame is play.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "support/BadmintonDriver.h"

namespace {

constexpr float Step = 0.02f;

void BM_BadmintonRallyFrame(benchmark::State& state) {
    BenchSupport::ResetEngine();
    if (!Engine::Scenes().LoadScene("Badminton")) {
        state.SkipWithError("the badminton scene did not load");
        return;
    }
    Engine::Loop().Frame(Step);
    Vintrel::BadmintonManager* manager = Vintrel::BadmintonManager::i;
    Engine::Scene* scene = Engine::Scenes().GetActiveScene();
    Engine::GameObject* climber = scene ? scene->Find("PlayerClimber") : nullptr;
    if (!manager || !climber) {
        state.SkipWithError("the match did not set up");
        return;
    }
    manager->pointToWin = 1 << 20;
    if (!TestSupport::DrivePlayerByAI(*manager, *scene, 3, 0.5f)) {
        state.SkipWithError("the player cannot be steered");
        return;
    }
    manager->StartGame();
    for (int i = 0; i < 100; ++i) Engine::Loop().Frame(Step);  // both sides steering
    for (auto _ : state) Engine::Loop().Frame(Step);
    state.counters["bodies"] = Engine::PhysicsWorld::Get().BodyCount();
    state.counters["points"] = manager->playerScore + manager->aiScore;
    BenchSupport::ResetEngine();
}
BENCHMARK(BM_BadmintonRallyFrame);

}  // namespace
