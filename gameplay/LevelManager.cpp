/*
 * Runs one level from its start to its win or loss. Awake claims the static instance and
 * subscribes to grips, triggers and buttons; Start calls Init, which sets the player data, the
 * grip count and the climber that the handlers work on. From then on events drive it: missed grips
 * use up gripCounter, and the last miss or an end trigger leads to EndGame. OnGrip keeps the last
 * hold and position, from which ReviveRoutine hangs a fresh climber after a loss. Stars reach the
 * player's record only with a win.
 */
#include "gameplay/LevelManager.h"

#include "ads/AdsManager.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/StaticFunctions.h"
#include "core/TimeManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/render/Camera.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "ui/PopUp.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"

namespace Vintrel {

LevelManager* LevelManager::i = nullptr;

namespace {
const Engine::Registrar<LevelManager> registrar("LevelManager");
const bool resetHook = Engine::TestHooks::Add([] { LevelManager::i = nullptr; });

constexpr float MissSlowMoSeconds = 1.0f;
constexpr float MissSlowMoScale = 0.1f;
constexpr float WinSlowMoSeconds = 2.5f;
constexpr float WinSlowMoScale = 0.1f;
constexpr float WinPanelDelay = 2.5f;
// Colliders on this layer stay enabled when a revive clears the space around the climber.
constexpr int HoldLayer = 6;
/// Room a new climber's torso and upper arm need inside the view beyond its origin.
constexpr float SpawnBodyRoom = 0.6f;
constexpr float ReviveClearRadius = 1.5f;
constexpr const char* Sender = "LevelManager";

/// The advert manager on the persistent root, if the game runs with one.
AdsManager* Ads() { return GameManager::i ? GameManager::i->ads.Get() : nullptr; }

// Without an advert manager the reward callback is dropped and never runs; the player goes through
// NoRewardAvailable instead.
void RequestReward(std::function<void()> onReward) {
    if (AdsManager* ads = Ads())
        ads->LoadRewardedAd(std::move(onReward), nullptr);
    else
        AdsManager::NoRewardAvailable(nullptr);
}
}  // namespace

void LevelManager::Fields(Engine::FieldVisitor& f) {
    f("playerPrefab", playerPrefab);
    f("player", player);
    f("previousScene", previousScene);
    f("dragInput", dragInput);
    f("ui", ui);
    f("numberOfGrip", numberOfGrip);
    f("handPadding", handPadding);
    f("startHold", startHold);
    f("fallbackLevelIndex", fallbackLevelIndex);
}

void LevelManager::Awake() {
    // A second manager removes itself and returns before subscribing, so no grip or button press
    // is handled twice.
    if (i && i != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    i = this;
    // Every level starts on a whole physics step, so the same touches give the same climb whether
    // the level was reached through the menus or opened on its own (stored solutions rely on it).
    Engine::Loop().Reset();
    // The handlers capture this object, which is why OnDestroy has to disconnect all three.
    gripConnection = PlayerHandController::OnGrip.Subscribe(
        [this](Engine::Collider2D* c, Engine::Vec2 p, bool ok) { OnGrip(c, p, ok); });
    triggerConnection =
        Trigger::OnTriggerActive.Subscribe([this](TriggerType t, const std::string& d) { OnTriggerActive(t, d); });
    buttonConnection = UIManager::SubscribeOnButtonPressed([this](ButtonAction a) { OnButtonPressed(a); });
}

void LevelManager::OnDestroy() {
    gripConnection.Disconnect();
    triggerConnection.Disconnect();
    buttonConnection.Disconnect();
    // A duplicate that is being destroyed must not clear the pointer to the manager that stays.
    if (i == this) i = nullptr;
}

void LevelManager::Start() {
    // Keeps a duplicate from setting up the level a second time.
    if (i != this) return;
    if (GameManager::i) GameManager::i->ExitFromLevel = true;
    Init();
}

void LevelManager::Init() {
    setUpRealTime = Engine::Time().RealTimeSinceStart();
    GameManager* gm = GameManager::i;
    if (gm) {
        playerData = &gm->data;
    } else {
        // A level opened without the game (a test scene, the level bot) plays as a returning player.
        ownData.Tutorial = false;
        playerData = &ownData;
    }
    // A running total for display. StarFound raises it during play while the record itself stays
    // unchanged until EndGame adds levelStarEarned, so stars from a lost run are shown but not
    // kept.
    starEarned = playerData->StarsEarned;
    levelStarEarned = 0;

    // The scene's own name and the fallback index come first, so the level still has an identity
    // when there is no game manager or it returns no level.
    levelInfo = LevelInfo{};
    levelInfo.levelIndex = fallbackLevelIndex;
    levelInfo.levelScene.sceneName = gameObject().scene() ? gameObject().scene()->name : "";
    if (gm) {
        if (const LevelInfo* info = gm->SetupLevelMode()) levelInfo = *info;
    }

    // The win records this level's stars: the record's room is made now, not in the winning frame.
    if (levelInfo.levelIndex >= 0 && levelInfo.levelIndex <= PlayerData::MaxRecordedLevel)
        playerData->LevelStars.reserve(static_cast<size_t>(levelInfo.levelIndex) + 1);

    gripCounter = numberOfGrip;
    if (UIManager* hud = ui.Get()) hud->Init(*playerData, &levelInfo, numberOfGrip);

    // Has to be filled before the climber is made, since SpawnClimber passes it to the climber's
    // Init.
    equippedItemList = gm ? gm->GetEquippedItems() : std::vector<WardrobeItem>{};
    if (!player) {
        if (Engine::Collider2D* hold = startHold.Get()) {
            // While this is set OnGrip ignores reports, so being hung on the start hold does not
            // count as a grip. lastCollider then stays empty until the player takes a hold, and a
            // loss before that offers no continue.
            placingClimber = true;
            HangClimber(hold, hold->transform().position().xy(), playerData->Tutorial);
            placingClimber = false;
        } else {
            Engine::Console::Error("the level has neither a climber nor a start hold");
        }
    } else {
        player->Init(dragInput.Get(), equippedItemList, playerData->Tutorial);
    }
    SendEvent("level_start", std::vector<LogParameter>{{"level_num", LevelNumberText()}});
    PrepareCompletedRecord();
}

// Builds the win event ahead of time with its values blank. EndGame fills them by position, so
// level_num must stay first and stars_collected second.
void LevelManager::PrepareCompletedRecord() {
    completedRecord = LogData{};
    completedRecord.LogMessage = "level_completed";
    completedRecord.parameters = std::vector<LogParameter>{{"level_num", ""}, {"stars_collected", ""}};
    completedRecord.Level = LogLevel::Info;
    completedRecord.LogToServer = true;
    completedRecord.LogSender = Sender;
}

// Creates the climber and lets it take the hold; with a null hold it is only placed. With the
// view's right edge at 5, a padding of 0.5 and a hand at 4.2, the left-hand pose would reach 5.3,
// so the right hand is used and the body goes to 3.7. If the mirrored pose would pass the left
// edge, or there is no main camera, the left hand stays.
PlayerHandController* LevelManager::HangClimber(Engine::Collider2D* hold, Engine::Vec2 handPoint, bool tutorial) {
    // Made in its spread pose, the climber reaches two hand widths to the right of its left hand:
    // near the right edge that puts its torso inside the wall beyond the edge, where it stays
    // jammed. Hanging by the right hand mirrors the pose into the view.
    bool rightHand = false;
    if (Engine::Camera* cam = Engine::Camera::main()) {
        float centre = cam->transform().position().x;
        float half = cam->orthographicSize * cam->aspect();
        bool leftJams = handPoint.x + handPadding + SpawnBodyRoom > centre + half;
        bool rightFits = handPoint.x - handPadding - SpawnBodyRoom >= centre - half;
        rightHand = leftJams && rightFits;
    }
    PlayerHandController* climber = SpawnClimber(handPoint, tutorial, rightHand);
    if (climber && hold) climber->GrabThis(hold, rightHand);
    return climber;
}

// Needs this object to be in a scene. Returns null, with player left as it was, when the template
// gives no climber.
PlayerHandController* LevelManager::SpawnClimber(Engine::Vec2 handPoint, bool tutorial, bool rightHand) {
    Engine::GameObject* go =
        Engine::SceneLoader::InstantiateTemplate(playerPrefab.path, *gameObject().scene(), nullptr);
    PlayerHandController* climber = go ? go->GetComponent<PlayerHandController>() : nullptr;
    if (!climber) {
        Engine::Console::Error("the climber template " + playerPrefab.path + " has no PlayerHandController");
        return nullptr;
    }
    // Placed while inactive, so its bodies are made where it hangs, not at the template's origin.
    go->SetActive(false);
    // The origin lies one padding to the side of the gripping hand: to its right for the left
    // hand, to its left for the right.
    go->transform().SetPosition(Engine::Vec3{handPoint.x + (rightHand ? -handPadding : handPadding), handPoint.y, 0});
    go->SetActive(true);
    player = climber;
    climber->Init(dragInput.Get(), equippedItemList, tutorial);
    return climber;
}

std::string LevelManager::LevelNumberText() const { return "Level " + std::to_string(levelInfo.levelIndex); }

void LevelManager::Log(const LogData& logData) {
    if (Logger::Instance) Logger::Instance->Log(logData);
}

void LevelManager::SendEvent(const std::string& name, std::optional<std::vector<LogParameter>> parameters) {
    LogData record;
    record.LogMessage = name;
    record.parameters = std::move(parameters);
    record.Level = LogLevel::Info;
    record.LogToServer = true;
    record.LogSender = Sender;
    Log(record);
}

void LevelManager::PlaySound(const std::string& clip, bool pitchChange) const {
    if (AudioManager::instance) AudioManager::instance->Play(clip, 1, pitchChange);
}

// A successful grip only records where a revive would hang the climber. A miss slows time and
// costs one grip, and the miss that brings the counter to zero loses the level: with three grips,
// the third.
void LevelManager::OnGrip(Engine::Collider2D* collider, Engine::Vec2 position, bool success) {
    if (placingClimber) return;
    if (success) {
        lastCollider = collider;
        lastKnownLocation = position;
        return;
    }
    // Misses after the end must not lower the counter or lose the level again.
    if (won || lost) return;
    if (TimeManager::instance) TimeManager::instance->SlowMo(MissSlowMoSeconds, MissSlowMoScale);
    PlaySound("missedGrip", true);
    ++misses;
    gripCounter -= 1;
    if (UIManager* hud = ui.Get()) hud->UpdateGripNumber(gripCounter, false);
    if (gripCounter <= 0) EndGame(false);
}

void LevelManager::OnTriggerActive(TriggerType type, const std::string& data) {
    switch (type) {
        case TriggerType::end:
            EndGame(true);
            break;
        case TriggerType::star:
            StarFound();
            break;
        case TriggerType::tip:
            if (TipsManager::Instance) TipsManager::Instance->ShowTip(data, false);
            break;
        case TriggerType::none:
            break;
    }
}

void LevelManager::StarFound() {
    // Both counters rise, but only levelStarEarned is paid out later; starEarned feeds the
    // display.
    starEarned = PlayerData::AddStars(starEarned, 1);
    levelStarEarned = PlayerData::AddStars(levelStarEarned, 1);
    if (UIManager* hud = ui.Get()) hud->UpdateStarNumber(starEarned);
    PlaySound("star", true);
}

// Only a win is final. A loss does not block a later call with true, which turns it into a win, so
// OnGrip and Strand check lost themselves to keep a loss from being handled twice.
void LevelManager::EndGame(bool complete) {
    if (won) return;
    if (PlayerHandController* climber = player.Get()) {
        // Both outcomes stop the climber first, before any panel or sound.
        climber->isActive = false;
        climber->ResetAnimator();
    }
    if (complete) {
        won = true;
        lost = false;
        if (PlayerHandController* climber = player.Get()) climber->ShowGlow();
        if (TimeManager::instance) TimeManager::instance->SlowMo(WinSlowMoSeconds, WinSlowMoScale);
        PlaySound("levelComplete", true);
        // The delayed call gets its own reference and star count, so it does nothing if the panel
        // has gone and shows the number as it was at the win.
        Engine::Ref<UIManager> hud = ui;
        int stars = levelStarEarned;
        StaticFunctions::DelayExecute(
            this,
            [hud, stars] {
                if (!hud) return;
                hud->LevelComplete(stars, 0);
                // Doubling is offered whenever there is something to double.
                if (stars > 0) hud->EnableDoubleCoinsButton();
            },
            WinPanelDelay, false);
        playerData->StarsEarned = PlayerData::AddStars(playerData->StarsEarned, levelStarEarned);
        playerData->RecordStars(levelInfo.levelIndex, levelStarEarned);  // level select shows the best run
        // Called after the stars are in the data, so the game manager sees the final record.
        if (GameManager::i) GameManager::i->LevelCompleted(levelInfo);
        // The event SendEvent would make, in the record made at the start.
        if (!completedRecord.parameters || completedRecord.parameters->size() != 2) PrepareCompletedRecord();
        std::vector<LogParameter>& parameters = *completedRecord.parameters;
        parameters[0].value = LevelNumberText();
        parameters[1].value = std::to_string(levelStarEarned);
        Log(completedRecord);
    } else {
        lost = true;
        SendEvent("level_over", std::vector<LogParameter>{{"level_num", LevelNumberText()}});
        // A revive needs a hold to hang from, so the continue button depends on whether the player
        // ever gripped one and that hold still exists.
        if (UIManager* hud = ui.Get()) hud->EnableContinueButton(static_cast<bool>(lastCollider));
        PlaySound("gameOver", true);
        if (UIManager* hud = ui.Get()) hud->GameOver(0, 0);
    }
    // Written at the end of the frame, after whatever the ending frame itself reports (the grab
    // that reached the end hold), so a run's trace ends on it.
    pendingEnd = {true, complete, levelInfo.levelIndex, levelStarEarned};
}

// Loses the level whatever grips are left, and does nothing once it is decided. The trace entry is
// written first, so it comes before the level_end entry that LateUpdate writes.
void LevelManager::Strand() {
    if (won || lost) return;
    Engine::Trace::Write("stranded", {{"level", levelInfo.levelIndex}});
    EndGame(false);
}

void LevelManager::LateUpdate() {
    if (!pendingEnd.waiting) return;
    // Cleared even when no trace is running, so an end is written at most once and never late.
    pendingEnd.waiting = false;
    if (Engine::Trace::Active())
        Engine::Trace::Write("level_end", Engine::Json{{"complete", pendingEnd.complete},
                                                       {"level", pendingEnd.level},
                                                       {"stars", pendingEnd.stars}});
}

void LevelManager::OnButtonPressed(ButtonAction action) {
    GameManager* gm = GameManager::i;
    switch (action) {
        case ButtonAction::Pause:
            Engine::Time().SetTimeScale(0);
            break;
        case ButtonAction::Resume:
            Engine::Time().SetTimeScale(1);
            break;
        case ButtonAction::Exit:
            // Pause leaves the time scale at 0, and it is not tied to this level; each way out
            // sets it back to 1 so the next scene does not start frozen.
            Engine::Time().SetTimeScale(1);
            if (gm) gm->LoadScene(previousScene, false, 0, true);
            break;
        case ButtonAction::Restart:
            Engine::Time().SetTimeScale(1);
            if (gm) gm->RestartScene(false, 0);
            break;
        case ButtonAction::Next:
            Engine::Time().SetTimeScale(1);
            if (gm) gm->LoadNextLevel(levelInfo.levelIndex);
            break;
        case ButtonAction::Mute:
            playerData->Mute = !playerData->Mute;
            if (UIManager* hud = ui.Get()) hud->UpdateMuteStatus(playerData->Mute);
            break;
        case ButtonAction::Continue:
            // Weak handles: an advert may report its reward after the level is gone.
            RequestReward([self = Engine::Ref<LevelManager>(this)] {
                if (LevelManager* m = self.Get())
                    m->RevivePlayer();
                else
                    Logger::LogWarning("a revive was earned after its level closed; nothing to revive");
            });
            break;
        case ButtonAction::DoubleCoins:
            // The star count is captured by value because the manager that holds it may be gone by
            // the time the reward arrives.
            RequestReward([self = Engine::Ref<LevelManager>(this), stars = levelStarEarned] {
                if (LevelManager* m = self.Get()) {
                    m->DoubleStars();
                } else if (GameManager::i) {
                    // The level closed first: the doubled stars still go to the player's record.
                    PlayerData& data = GameManager::i->data;
                    data.StarsEarned = PlayerData::AddStars(data.StarsEarned, stars);
                    // The path through DoubleStars saves for itself; here no manager is left to do
                    // it.
                    GameManager::i->SaveData();
                }
            });
            break;
        case ButtonAction::Feedback:
            if (gm) gm->ShowFeedbackForm();
            break;
        case ButtonAction::PauseRestart:
            Engine::Time().SetTimeScale(1);
            if (gm) gm->RestartScene(true, 0);
            break;
    }
}

// EndGame has already paid the level's stars once, so adding them again makes the double: a record
// of 40 and a level of 3 give 43 at the win and 46 here.
void LevelManager::DoubleStars() {
    SendEvent("reward_doublecoins", std::nullopt);
    PopUp::ShowPopUp("You have earned " + std::to_string(levelStarEarned) + " stars!", "", nullptr, std::nullopt,
                     nullptr, std::nullopt, true, std::string("Congratulations!"));
    PlaySound("star", false);
    playerData->StarsEarned = PlayerData::AddStars(playerData->StarsEarned, levelStarEarned);
    if (UIManager* hud = ui.Get()) hud->UpdateStarNumber(playerData->StarsEarned);
    if (GameManager::i) GameManager::i->SaveData();
}

void LevelManager::RevivePlayer() {
    SendEvent("reward_revive", std::nullopt);
    PlaySound("buy", false);
    if (PlayerHandController* climber = player.Get()) {
        // The old climber stays in the scene until the routine replaces it, so it is stopped here
        // for the wait.
        climber->isActive = false;
        climber->ResetAnimator();
    }
    StartRoutine(ReviveRoutine());
}

// Replaces the lost climber behind the loading screen. The first wait comes before anything
// changes; then the panel closes, the old climber goes, nearby scenery is switched off and a new
// climber hangs at the last grip. The scenery comes back last, once the climber has had time to
// settle.
Engine::Routine LevelManager::ReviveRoutine() {
    GameManager* gm = GameManager::i;
    if (gm) gm->ShowLoading(true);
    co_await Engine::WaitForSeconds(1.1f);

    if (UIManager* hud = ui.Get()) hud->CloseGameOverPanel();
    // A revive grants a single grip, so the next miss ends the level again.
    gripCounter = 1;
    // Without this OnGrip would ignore misses and Strand would do nothing for the new climber.
    lost = false;
    if (UIManager* hud = ui.Get()) hud->UpdateGripNumber(1, false);
    if (PlayerHandController* old = player.Get()) Engine::Destroy(&old->gameObject());
    // Nothing here can reach the old climber now; SpawnClimber sets the reference to the new one.
    player.Reset();
    // Scenery next to the last hold could trap the new climber: off until it hangs again.
    std::vector<Engine::Ref<Engine::Collider2D>> cleared;
    for (Engine::Collider2D* c :
         Engine::Physics2D::OverlapCircleAll(lastKnownLocation, ReviveClearRadius, Engine::Physics2D::AllLayers)) {
        // Holds must stay grippable and triggers do not block a body. Colliders that are already
        // off are left out of the list, or the last step would switch on something the level had
        // disabled.
        if (c->gameObject().layer() == HoldLayer || c->isTrigger() || !c->enabled()) continue;
        c->SetEnabled(false);
        // Kept as references because a collider may be destroyed during the waits; the last loop
        // skips those.
        cleared.emplace_back(c);
    }
    // placingClimber is not set here, so a grip reported while hanging is recorded like one of the
    // player's own. The tutorial is off for a revived climber.
    if (PlayerHandController* climber = HangClimber(lastCollider.Get(), lastKnownLocation, false)) {
        // Below a hold taken from the ground its feet rest on the ground: that must not make it
        // let go, as it does not for the climber it replaces.
        climber->once = true;
    }
    co_await Engine::WaitForSeconds(0.1f);

    if (gm) gm->ShowLoading(false);
    // Together with the wait above, the scenery stays off for 1.1 seconds after the climber is
    // hung, the last second of it with the loading screen gone.
    co_await Engine::WaitForSeconds(1.0f);

    for (auto& c : cleared)
        if (c) c->SetEnabled(true);
}

}  // namespace Vintrel
