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

class DragInput;
class PlayerHandController;
class RacketHandler;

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

    void Init(Difficulty difficulty);
    /// One item of each wardrobe type, in the order types first appear in `items`.
    static std::vector<WardrobeItem> PickOutfit(const std::vector<WardrobeItem>& items);

    /// The level of the last re-roll (-1 before the first hit).
    int CurrentLevel() const { return currentLevel; }
    /// The outfit the climber was dressed in.
    const std::vector<WardrobeItem>& Outfit() const { return outfit; }

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void ChangeDifficulty();
    Engine::Routine SetupAI();

    Engine::Connection hitConnection;
    std::vector<WardrobeItem> outfit;
    int currentLevel = -1;
};

}  // namespace Vintrel
