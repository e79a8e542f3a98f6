#include "badminton/AIManager.h"

#include <cmath>

#include "badminton/RacketHandler.h"
#include "core/GameManager.h"
#include "core/WardrobeData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Trace.h"
#include "engine/routine/Routine.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"

namespace Vintrel {

namespace {
const Engine::Registrar<AIManager> registrar("AIManager");
constexpr float SetupDelay = 1.0f;
constexpr float MinSteerLength = 0.00001f;
constexpr int HardestLevel = static_cast<int>(Difficulty::Hard);
}  // namespace

void AIManager::Fields(Engine::FieldVisitor& f) {
    f("racket", racket);
    f("aiInput", aiInput);
    f("aiPlayer", aiPlayer);
    f("targetDirection", targetDirection);
    f("aiBody", aiBody);
    f("distance", distance);
    f("multiplier", multiplier);
    f("groundedY", groundedY);
    f("difficulty", difficulty);
    f("easyGroundedY", easyGroundedY);
    f("mediumGroundedY", mediumGroundedY);
    f("hardGroundedY", hardGroundedY);
    f("easyDirectionMultiplier", easyDirectionMultiplier);
    f("mediumDirectionMultiplier", mediumDirectionMultiplier);
    f("hardDirectionMultiplier", hardDirectionMultiplier);
}

void AIManager::Start() {
    Init(difficulty);
    if (RacketHandler* r = racket.Get()) hitConnection = r->OnBallHit.Subscribe([this] { ChangeDifficulty(); });
}

void AIManager::OnDestroy() { hitConnection.Disconnect(); }

std::vector<WardrobeItem> AIManager::PickOutfit(const std::vector<WardrobeItem>& items) {
    std::vector<std::vector<const WardrobeItem*>> groups;
    std::vector<WardrobeType> order;
    for (const WardrobeItem& item : items) {
        size_t g = 0;
        while (g < order.size() && order[g] != item.type) ++g;
        if (g == order.size()) {
            order.push_back(item.type);
            groups.emplace_back();
        }
        groups[g].push_back(&item);
    }
    std::vector<WardrobeItem> picked;
    for (const auto& group : groups)
        picked.push_back(*group[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(group.size())))]);
    return picked;
}

void AIManager::Init(Difficulty) {
    GameManager* gm = GameManager::i;
    // Without the game (a scene opened on its own) the scene's own value stands in.
    minDifficulty = static_cast<int>(gm ? gm->currentDifficulty : difficulty);
    outfit = gm ? PickOutfit(gm->wardrobeData->items) : std::vector<WardrobeItem>{};
    if (PlayerHandController* climber = aiPlayer.Get()) climber->Init(aiInput.Get(), outfit, false);
    StartRoutine(SetupAI());
}

Engine::Routine AIManager::SetupAI() {
    co_await Engine::WaitForSeconds(SetupDelay);
    if (DragInput* input = aiInput.Get()) {
        input->OnHoldStart = true;
        input->AIDistance = distance;
    }
}

void AIManager::FixedUpdate() {
    Engine::Transform* body = aiBody.Get();
    Engine::Transform* aim = targetDirection.Get();
    DragInput* input = aiInput.Get();
    if (!body || !aim || !input) return;
    Engine::Vec3 point{aim->position().x, groundedY, aim->position().z};
    Engine::Vec3 v = body->position() - point;
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = length > MinSteerLength ? v * (1.0f / length) : Engine::Vec3{};
    input->AIDirection = v * multiplier;
}

void AIManager::ChangeDifficulty() {
    int level = Engine::Random::Range(minDifficulty, HardestLevel + 1);
    currentLevel = level;
    float multiplierForLevel = hardDirectionMultiplier;
    switch (static_cast<Difficulty>(level)) {
        case Difficulty::Easy:
            groundedY = easyGroundedY;
            multiplierForLevel = easyDirectionMultiplier;
            break;
        case Difficulty::Medium:
            groundedY = mediumGroundedY;
            multiplierForLevel = mediumDirectionMultiplier;
            break;
        case Difficulty::Hard:
            groundedY = hardGroundedY;
            multiplierForLevel = hardDirectionMultiplier;
            break;
    }
    std::string climberName;
    if (PlayerHandController* climber = aiPlayer.Get()) {
        climber->UpdateDirectionMultiplier(multiplierForLevel);
        climberName = climber->gameObject().name;
    }
    Engine::Trace::Write(
        "ai_level",
        {{"climber", climberName}, {"level", level}, {"groundedY", groundedY}, {"multiplier", multiplierForLevel}});
}

}  // namespace Vintrel
