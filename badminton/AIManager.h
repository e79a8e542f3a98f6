#pragma once
/// The computer's side of the badminton match: dresses its climber in a random outfit, then,
/// every physics step, feeds the climber's computer-driven drag input with a drag that steers the
/// climber towards (x of `targetDirection`, `groundedY`). Each hit of its racket re-rolls how hard
/// it plays, never below the difficulty chosen in level select.
#include <vector>

#include "core/GameEnums.h"
#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"

namespace Vintrel {

class BallManager;
class DragInput;
class PlayerHandController;
class RacketHandler;

/// How well the computer reads the shuttle at one difficulty.
struct AISkill {
    /// Seconds after the player's hit (or a serve) before it moves for the new shot.
    float reactionDelay = 0.3f;
    /// Largest misreading of where the shuttle comes down, world units along x, drawn per shot.
    float aimError = 0.5f;
    /// Largest error of the swing's moment, seconds, drawn per shot.
    float swingTimingError = 0.1f;

    void Fields(Engine::FieldVisitor& f);
};

class AIManager : public Engine::Component {
public:
    Engine::Ref<RacketHandler> racket;
    /// The computer climber's input, in computer-driven mode.
    Engine::Ref<DragInput> aiInput;
    Engine::Ref<PlayerHandController> aiPlayer;
    /// Only its x and z are used.
    Engine::Ref<Engine::Transform> targetDirection;
    Engine::Ref<Engine::Transform> aiBody;
    /// The constant drag length reported to the climber.
    float distance = 5;
    /// Length of the drag vector.
    float multiplier = 1;
    float groundedY = -4;
    /// Handed to Init; the game manager's choice is the one used.
    Difficulty difficulty = Difficulty::Easy;
    float easyGroundedY = -2;
    float mediumGroundedY = -3;
    float hardGroundedY = -4;
    float easyDirectionMultiplier = 18;
    float mediumDirectionMultiplier = 20;
    float hardDirectionMultiplier = 22;
    int minDifficulty = 0;

    // Reading the shuttle. Without `shuttle` the computer steers to `targetDirection` alone.
    Engine::Ref<BallManager> shuttle;
    /// The player's racket: its hits start a new shot to read.
    Engine::Ref<RacketHandler> opponentRacket;
    /// The steering point's x while the shuttle is on the player's half.
    float readyX = 4.5f;
    /// Height at which the computer meets the shuttle (its racket head's reach).
    float hitHeight = -3.4f;
    /// The steering point's offset from where the shuttle comes down (the racket sits to one side).
    float aimOffset = 0;
    /// Seconds before the meeting at which the swing starts: the steering point goes to the shuttle.
    float swingLead = 0.3f;
    /// The steering point stays between these x (the computer's half, clear of the net).
    float minX = 1.2f;
    float maxX = 8.4f;
    /// Seconds of the body's own motion taken off the pull (damps the swing past the point).
    float damping = 0.25f;
    /// Drag length per world unit from the point, up to `distance`.
    float distanceGain = 2;
    AISkill easySkill{0.45f, 1.2f, 0.2f};
    AISkill mediumSkill{0.3f, 0.6f, 0.1f};
    AISkill hardSkill{0.12f, 0.2f, 0.04f};

    void Init(Difficulty difficulty);
    /// One item of each wardrobe type, in the order types first appear in `items`.
    /// The game manager's choice; without the game, "--difficulty", else `sceneValue`.
    static Difficulty ChosenDifficulty(Difficulty sceneValue);
    static std::vector<WardrobeItem> PickOutfit(const std::vector<WardrobeItem>& items);

    /// The level of the last re-roll (-1 before the first hit).
    int CurrentLevel() const { return currentLevel; }
    /// The skill of the chosen difficulty.
    const AISkill& Skill() const;
    /// The point steered to in the last physics step.
    Engine::Vec3 SteeringPoint() const { return steeringPoint; }
    /// The outfit the climber was dressed in.
    const std::vector<WardrobeItem>& Outfit() const { return outfit; }

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void ChangeDifficulty();
    Engine::Routine SetupAI();
    /// A new shot is coming (a serve or the player's hit): draw this shot's errors.
    void NewShot();
    /// The steering point from the shuttle's flight, or false when the shuttle is not in play.
    bool ReadShuttle(Engine::Vec3& point);

    Engine::Connection hitConnection, opponentConnection;
    Engine::Vec3 steeringPoint{};
    float shotClock = 0;
    float shotAimError = 0;
    float shotSwingError = 0;
    float readX = 0;
    bool wasParked = true;
    bool shotComing = false;
    bool setUp = false;
    bool hasLastBody = false;
    Engine::Vec3 lastBody{};
    std::vector<WardrobeItem> outfit;
    int currentLevel = -1;
};

}  // namespace Vintrel
