#pragma once
/// Runs the badminton ("Tennis") match: sets up both sides, serves the shuttle, scores each rally
/// when the shuttle touches the ground (x < 0 is the player's half, so the computer scores; x >= 0
/// the player's), ends the game at pointToWin, spawns a star when the player's racket head
/// reports a contact, answers the HUD's buttons, and lets the emoji bubbles react to each point.
/// The side that lost a rally serves next; the first serve of a match is the computer's.
///
/// Trace: {"type": "point", ...} for every rally and {"type": "match_end", ...} when the game ends.
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/PlayerData.h"
#include "core/SerializedScene.h"
#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "gameplay/Trigger.h"
#include "ui/ButtonAction.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Vintrel {

class BallManager;
class CollisionSignal;
class DragInput;
class EmojiReactor;
class PlayerHandController;
class StarHandler;
class UIManager;

class BadmintonManager : public Engine::Component {
public:
    static BadmintonManager* i;
    static constexpr const char* TutorialPref = "TennisTut";

    Engine::Ref<PlayerHandController> player;
    /// Sensor on the player's racket head.
    Engine::Ref<CollisionSignal> batSignal;
    Engine::Ref<DragInput> dragInput;
    Engine::Ref<BallManager> ball;
    Engine::Ref<UIManager> ui;
    Engine::Ref<Engine::Transform> playerServePosition;
    Engine::Ref<Engine::Transform> aiServePosition;
    /// Dividing x for choosing a star spot.
    Engine::Ref<Engine::Transform> starMidPosition;
    /// Its x is refitted to 2 units inside the screen's left edge at creation.
    Engine::Ref<Engine::Transform> starLeftPosition;
    Engine::Ref<Engine::Transform> starRightPosition;
    Engine::Ref<StarHandler> star;
    Engine::Ref<Engine::Button> startBtn;
    Engine::Ref<Engine::Text> playerScoreTxt, aiScoreTxt;
    SerializedScene previousScene;
    Engine::Ref<EmojiReactor> playerReactor, aiReactor;
    /// Shown where the shuttle landed when the player wins.
    Engine::Ref<Engine::GameObject> glowStrips;
    Engine::Ref<Engine::GameObject> howToPlay;
    /// The final score on the win and loss panels.
    Engine::Ref<Engine::Text> winScoreTxt, lossScoreTxt;
    /// Wait before each later serve, game seconds.
    float serveDelay = 1;
    int pointToWin = 5;
    /// Radius of the player's racket head at each difficulty: a generous sweet spot on Easy.
    float easySweetSpot = 0.75f;
    float mediumSweetSpot = 0.55f;
    float hardSweetSpot = 0.4f;
    /// Difficulty when the scene runs without the game (the computer's own scene value).
    Difficulty sceneDifficulty = Difficulty::Easy;

    int playerScore = 0;
    int aiScore = 0;
    /// The player's running star total (starts at the saved total).
    int starEarned = 0;
    /// The saved total when the match began: the win panel shows the stars of this match.
    int startStars = 0;
    PlayerData* playerData = nullptr;
    std::vector<WardrobeItem> equippedItemList;

    void StartGame();
    void Init();
    void UpdateScore();
    /// The player's racket head radius for `difficulty`.
    float SweetSpotFor(Difficulty difficulty) const;
    void GameEnd(bool playerWin);

    void Ball_OnGroundTouch(Engine::Transform* ballT);
    void BatSignal_OnPlayerSensed(bool enter, Engine::GameObject* other);
    void Trigger_OnTriggerActive(TriggerType type, const std::string& data);
    void UIManager_OnButtonPressed(ButtonAction action);
    void StarFound(const std::string& data);

    /// True from the end of the game until the scene goes.
    bool GameOver() const { return gameOver; }
    /// True once Init has run (the scene's first frame).
    bool SetUp() const { return setUp; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine DelayGameOver(bool playerWin);
    /// `side` ("player" or "ai") only names the server in the trace.
    Engine::Routine Serve(std::string side);
    void PunchScore(Engine::Text* label);
    void PlaySound(const std::string& clip, bool pitchChange) const;

    /// The player record when no game manager runs (the scene opened on its own).
    PlayerData ownData;
    Engine::Connection groundConnection, batConnection, triggerConnection, buttonConnection;
    bool gameOver = false;
    bool setUp = false;
};

}  // namespace Vintrel
