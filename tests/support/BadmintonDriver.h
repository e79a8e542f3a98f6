#pragma once
// A match's player climber steered under the shuttle by a computer opponent of its own, for whole
// matches in tests and benchmarks. Header-only: the benchmarks do not link the test support.
#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/RacketHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "gameplay/DragInput.h"

namespace TestSupport {

inline Vintrel::AIManager* DrivePlayerByAI(Vintrel::BadmintonManager& manager, Engine::Scene& scene, float distance,
                                           float multiplier) {
    Engine::GameObject* climber = scene.Find("PlayerClimber");
    Engine::GameObject* shuttle = scene.Find("Shuttle");
    Vintrel::DragInput* input = manager.dragInput.Get();
    if (!climber || !shuttle || !input) return nullptr;
    input->isAI = true;
    auto* bot = climber->AddComponent<Vintrel::AIManager>();
    bot->racket = climber->transform().Find("Racket")->gameObject().GetComponent<Vintrel::RacketHandler>();
    bot->aiInput = input;
    bot->aiPlayer = manager.player.Get();
    bot->targetDirection = &shuttle->transform();
    bot->aiBody = climber->transform().Find("Torso");
    bot->distance = distance;
    bot->multiplier = multiplier;
    return bot;
}

}  // namespace TestSupport
