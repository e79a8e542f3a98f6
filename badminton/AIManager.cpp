/*
 * Turns the shuttle's predicted flight into a drag direction and length for the computer's input
 * on each physics step. Start settles difficulty and outfit and listens to both rackets: a hit by
 * the opponent opens a shot with freshly drawn errors, a hit of its own closes it, and ReadShuttle
 * opens one itself when a serve is released. FixedUpdate takes a point from ReadShuttle and
 * converts the body's offset from it into the drag. Two levels work side by side: minDifficulty
 * fixes the reading skill, while the level rolled at each own hit sets the resting height and the
 * climber's multiplier.
 */
#include "badminton/AIManager.h"

#include <algorithm>
#include <cmath>

#include "badminton/BallManager.h"
#include "badminton/RacketHandler.h"
#include "badminton/ShuttleFlight.h"
#include "core/GameManager.h"
#include "core/WardrobeData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Clock.h"
#include "engine/platform/App.h"
#include "engine/platform/Trace.h"
#include "engine/routine/Routine.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"

namespace Vintrel {

namespace {
const Engine::Registrar<AIManager> registrar("AIManager");
constexpr float SetupDelay = 1.0f;
// Below this length the offset counts as zero, which avoids dividing by almost nothing when the
// body is on the point.
constexpr float MinSteerLength = 0.00001f;
constexpr int HardestLevel = static_cast<int>(Difficulty::Hard);
const bool difficultyOption =
    Engine::AddGameOption("difficulty", "easy|medium|hard", "the badminton scene opened on its own: the computer's level");
}  // namespace

// A running game manager wins over the option; an empty or unknown option text falls through to
// the scene's value.
Difficulty AIManager::ChosenDifficulty(Difficulty sceneValue) {
    if (GameManager* gm = GameManager::i) return gm->currentDifficulty;
    std::string option = Engine::GameOption("difficulty");
    if (option == "easy") return Difficulty::Easy;
    if (option == "medium") return Difficulty::Medium;
    if (option == "hard") return Difficulty::Hard;
    return sceneValue;
}

// minDifficulty is left out because Init derives it.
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
    f("shuttle", shuttle);
    f("opponentRacket", opponentRacket);
    f("readyX", readyX);
    f("hitHeight", hitHeight);
    f("aimOffset", aimOffset);
    f("swingLead", swingLead);
    f("minX", minX);
    f("maxX", maxX);
    f("damping", damping);
    f("distanceGain", distanceGain);
    f("easySkill", easySkill);
    f("mediumSkill", mediumSkill);
    f("hardSkill", hardSkill);
}

void AISkill::Fields(Engine::FieldVisitor& f) {
    f("reactionDelay", reactionDelay);
    f("aimError", aimError);
    f("swingTimingError", swingTimingError);
}

void AIManager::Start() {
    Init(difficulty);
    // After its own hit the computer has nothing to read, so clearing shotComing sends it back to
    // readyX until the next shot opens.
    if (RacketHandler* r = racket.Get())
        hitConnection = r->OnBallHit.Subscribe([this] {
            ChangeDifficulty();
            shotComing = false;
        });
    if (RacketHandler* r = opponentRacket.Get()) opponentConnection = r->OnBallHit.Subscribe([this] { NewShot(); });
    readX = readyX;
}

void AIManager::OnDestroy() {
    hitConnection.Disconnect();
    opponentConnection.Disconnect();
}

// Goes by minDifficulty, not by the last roll, so a harder roll does not sharpen the reading.
const AISkill& AIManager::Skill() const {
    switch (static_cast<Difficulty>(minDifficulty)) {
        case Difficulty::Easy:
            return easySkill;
        case Difficulty::Medium:
            return mediumSkill;
        case Difficulty::Hard:
            break;
    }
    return hardSkill;
}

// The errors are drawn once and kept for the whole flight; drawing them per step would make the
// steering point jitter. On Easy the aim is off by up to 1.2 units either way.
void AIManager::NewShot() {
    const AISkill& skill = Skill();
    shotComing = true;
    shotClock = 0;
    shotAimError = Engine::Random::Range(-skill.aimError, skill.aimError);
    shotSwingError = Engine::Random::Range(-skill.swingTimingError, skill.swingTimingError);
}

// Gives false only when the shuttle or its rigidbody is not set. A parked shuttle still yields a
// point. readX carries the last chosen x from step to step.
bool AIManager::ReadShuttle(Engine::Vec3& point) {
    BallManager* ball = shuttle.Get();
    if (!ball) return false;
    Engine::Rigidbody2D* body = ball->rb.Get();
    if (!body) return false;
    bool parked = ball->IsParked();
    Engine::Vec2 p = body->position();
    // The step from parked to free marks a serve. wasParked starts true, so a shuttle already free
    // at the first reading counts as served too.
    if (wasParked && !parked) {
        // NewShot must come first, since it draws the errors that the next line clears for a serve
        // from the computer's half.
        NewShot();
        // Its own serve drops where it stands: nothing to misread.
        if (p.x >= 0) shotAimError = shotSwingError = 0;
    }
    wasParked = parked;
    float z = targetDirection ? targetDirection->position().z : 0;
    if (parked) {
        // Under our own serve spot, ready for it; elsewhere back to the ready spot.
        readX = p.x >= 0 ? Engine::Clamp(p.x + aimOffset, minX, maxX) : readyX;
        point = {readX, groundedY, z};
        shotComing = false;
        return true;
    }
    // Counts only steps with a free shuttle and restarts at zero in NewShot, so it is the age of
    // the shot.
    shotClock += Engine::Time().PhysicsStep();
    if (!shotComing) {
        point = {readyX, groundedY, z};
        return true;
    }
    // Until it reacts, the computer keeps going where it was going.
    if (shotClock < Skill().reactionDelay) {
        point = {readX, groundedY, z};
        return true;
    }
    Engine::Vec2 gravity = Engine::PhysicsWorld::Get().Gravity();
    float step = Engine::Time().PhysicsStep();
    ShuttleState now = ShuttleState::Of(*body);
    FlightReading meet = ShuttleFlight::Descending(now, hitHeight, gravity, step);
    // No descent through hitHeight, or one on the player's half, gives nothing to run for, so the
    // last x is held.
    if (!meet.found || meet.point.x < 0) {
        point = {readX, groundedY, z};
        return true;
    }
    // Clamped after the error is added, so a misreading cannot leave the range: with the default
    // limits, 8.3 plus 0.2 becomes 8.4.
    readX = Engine::Clamp(meet.point.x + aimOffset + shotAimError, minX, maxX);
    // The swing raises the point from groundedY to the shuttle's own height at the meeting. With a
    // lead of 0.3 and an Easy error of up to 0.2, it starts between 0.1 and 0.5 seconds ahead.
    if (meet.seconds < swingLead + shotSwingError) {
        ShuttleState soon = ShuttleFlight::After(now, meet.seconds, gravity, step);
        point = {Engine::Clamp(soon.position.x + aimOffset + shotAimError, minX, maxX), soon.position.y, z};
        return true;
    }
    point = {readX, groundedY, z};
    return true;
}

// Groups the items by type with a linear search, then draws one from each group. A group is
// created together with its first item, so no draw is made from an empty one; an empty input gives
// an empty outfit.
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

// The argument is unused; the difficulty field goes through ChosenDifficulty instead. The outfit
// must be picked before the climber's Init, which receives it.
void AIManager::Init(Difficulty) {
    GameManager* gm = GameManager::i;
    // Without the game (a scene opened on its own) the scene's own value stands in.
    minDifficulty = static_cast<int>(ChosenDifficulty(difficulty));
    outfit = gm ? PickOutfit(gm->wardrobeData->items) : std::vector<WardrobeItem>{};
    if (PlayerHandController* climber = aiPlayer.Get()) climber->Init(aiInput.Get(), outfit, false);
    StartRoutine(SetupAI());
}

Engine::Routine AIManager::SetupAI() {
    // Until this wait is over setUp stays false and FixedUpdate leaves AIDistance alone, though it
    // already writes AIDirection.
    co_await Engine::WaitForSeconds(SetupDelay);
    if (DragInput* input = aiInput.Get()) {
        input->OnHoldStart = true;
        input->AIDistance = distance;
    }
    setUp = true;
}

void AIManager::FixedUpdate() {
    Engine::Transform* body = aiBody.Get();
    Engine::Transform* aim = targetDirection.Get();
    DragInput* input = aiInput.Get();
    if (!body || !input) return;
    Engine::Vec3 point;
    if (!ReadShuttle(point)) {
        if (!aim) return;
        // Without a shuttle to read, the point is the aim's x at resting height.
        point = {aim->position().x, groundedY, aim->position().z};
    }
    steeringPoint = point;
    // The drag points from the target back to the body, opposite to the wanted movement.
    Engine::Vec3 v = body->position() - point;
    if (shuttle) {
        // Reading the shuttle, the pull is damped by how fast the body already moves and grows
        // with the distance left, so the racket settles on the point instead of swinging past it.
        float step = Engine::Time().PhysicsStep();
        // Speed comes from the change of position since the last step and is zero on the first
        // one. Example: body at 0, point at 4, speed 8, damping 0.25: v goes from -4 to -4 + 2 =
        // -2, and with a gain of 2 the drag length is 4, under the cap of 5.
        Engine::Vec3 velocity = hasLastBody && step > 0 ? (body->position() - lastBody) * (1.0f / step) : Engine::Vec3{};
        v = v + velocity * damping;
        float error = std::sqrt(v.x * v.x + v.y * v.y);
        if (setUp) input->AIDistance = std::min(distance, error * distanceGain);
    }
    lastBody = body->position();
    hasLastBody = true;
    // Only the direction survives here; the damped size has already gone into AIDistance.
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v = length > MinSteerLength ? v * (1.0f / length) : Engine::Vec3{};
    input->AIDirection = v * multiplier;
}

void AIManager::ChangeDifficulty() {
    // The upper bound is exclusive, hence the + 1. A minimum of Medium rolls Medium or Hard; a
    // minimum of Hard leaves one outcome.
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
