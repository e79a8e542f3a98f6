#pragma once
/// Runs one climbing level from its first frame to its end: sets it up (player data, level record,
/// HUD, climber, music), counts the grips left (each reported miss costs one; at zero the level is
/// lost), counts the stars picked up, reacts to the level's triggers and the HUD's buttons, ends
/// the level as won or lost, offers a revive for a rewarded advert and reports level events.
///
/// Every level ends with a trace record {"type": "level_end", "complete", "level", "stars"}.
#include <optional>
#include <string>
#include <vector>

#include "core/ILogger.h"
#include "core/LevelInfo.h"
#include "core/PlayerData.h"
#include "core/SerializedScene.h"
#include "core/WardrobeItem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "gameplay/Trigger.h"
#include "ui/ButtonAction.h"

namespace Engine {
class Collider2D;
}

namespace Vintrel {

class DragInput;
class PlayerHandController;
class UIManager;

class LevelManager : public Engine::Component, public ILogger {
public:
    static LevelManager* i;

    // --- Scene values ---
    /// The climber made at set-up (when none is placed in the scene) and anew on revive.
    Engine::Prefab playerPrefab{"templates/Climber.json"};
    /// The climber in play.
    Engine::Ref<PlayerHandController> player;
    /// Where the exit buttons go.
    SerializedScene previousScene;
    Engine::Ref<DragInput> dragInput;
    Engine::Ref<UIManager> ui;
    /// Misses allowed before the level is lost.
    int numberOfGrip = 5;
    /// Horizontal distance from a climber's origin to its left hand point.
    float handPadding = 1.22f;
    /// The hold a climber made at set-up hangs from by its left hand.
    Engine::Ref<Engine::Collider2D> startHold;
    /// The level's own index, used when no game manager runs (a level opened on its own).
    int fallbackLevelIndex = 0;

    // --- State ---
    int gripCounter = 0;
    /// The star total shown on the HUD: the saved total plus the stars picked up here.
    int starEarned = 0;
    int levelStarEarned = 0;
    LevelInfo levelInfo;
    PlayerData* playerData = nullptr;
    /// The hold of the last successful grab; none until the first grab.
    Engine::Ref<Engine::Collider2D> lastCollider;
    Engine::Vec2 lastKnownLocation{};
    std::vector<WardrobeItem> equippedItemList;

    /// Set-up, run on the first frame.
    void Init();
    /// Ends the level as won (true) or lost (false). A level already won stays won.
    void EndGame(bool complete);
    /// The climber is stuck where no hold can be reached: the attempt ends as a lost level
    /// (Continue puts it back on its last hold).
    void Strand();
    /// The revive advert's reward: a new climber on the last hold with one grip left.
    void RevivePlayer();
    void Log(const LogData& logData) override;
    /// Makes the climber from its template with its left hand point at `handPoint` (hanging once
    /// it grabs there, falling otherwise) and makes it the climber in play.
    PlayerHandController* SpawnClimber(Engine::Vec2 handPoint, bool tutorial, bool rightHand = false);
    /// Makes a climber hanging from `hold` at `handPoint`: by its left hand, or by its right where
    /// hanging by the left would put its body into the view's right-hand wall.
    PlayerHandController* HangClimber(Engine::Collider2D* hold, Engine::Vec2 handPoint, bool tutorial);

    /// True once the level was won, until the scene goes.
    bool Won() const { return won; }
    /// True while the game-over panel is up.
    bool Lost() const { return lost; }
    /// Real time of the set-up frame; stored solutions count their touches from it.
    double SetUpRealTime() const { return setUpRealTime; }
    /// Misses reported so far (each cost a grip).
    int Misses() const { return misses; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnGrip(Engine::Collider2D* collider, Engine::Vec2 position, bool success);
    void OnTriggerActive(TriggerType type, const std::string& data);
    void OnButtonPressed(ButtonAction action);
    void StarFound();
    void DoubleStars();
    Engine::Routine ReviveRoutine();
    void SendEvent(const std::string& name, std::optional<std::vector<LogParameter>> parameters);
    std::string LevelNumberText() const;
    void PlaySound(const std::string& clip, bool pitchChange) const;

    /// The player record when no game manager runs.
    PlayerData ownData;
    Engine::Connection gripConnection, triggerConnection, buttonConnection;
    /// Grips raised while a climber is being hung on its hold are not the player's.
    bool placingClimber = false;
    bool won = false;
    bool lost = false;
    double setUpRealTime = -1;
    /// The level_completed event, made when the level starts: the win only fills in its values.
    LogData completedRecord;
    void PrepareCompletedRecord();
    /// The level_end record waiting for the end of the frame (made into JSON only for a trace).
    struct PendingEnd {
        bool waiting = false;
        bool complete = false;
        int level = 0;
        int stars = 0;
    } pendingEnd;
    int misses = 0;
};

}  // namespace Vintrel
