/*
 * Keeps score of a badminton match and drives it from serve to result panel. Awake connects the
 * signals of ball, racket head, triggers and buttons; Start runs Init, which resets the scores and
 * parks the shuttle; the start button then releases the first serve. From there each ground touch
 * scores a point and either schedules the next serve or ends the match. Stars run beside the
 * points: racket contacts may bring one up, picking it up raises starEarned, and only a win copies
 * that total into playerData.
 */
#include "badminton/BadmintonManager.h"

#include "badminton/AIManager.h"
#include "badminton/BallManager.h"
#include "badminton/EmojiReactor.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/StaticFunctions.h"
#include "core/TimeManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Console.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/CollisionSignal.h"
#include "gameplay/DragInput.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/StarHandler.h"
#include "ui/TipsManager.h"
#include "ui/UIManager.h"

namespace Vintrel {

// The one live manager; set in Awake and cleared by the same object in OnDestroy.
BadmintonManager* BadmintonManager::i = nullptr;

namespace {
const Engine::Registrar<BadmintonManager> registrar("BadmintonManager");
// Clears the static pointer between tests, so that a manager left from one test does not make the
// next one destroy itself.
const bool resetHook = Engine::TestHooks::Add([] { BadmintonManager::i = nullptr; });
constexpr float StarSpotMargin = 2;
constexpr float StarSpread = 1;
constexpr float ResultPanelDelay = 3;
constexpr float ScorePunch = 0.5f;
constexpr float ScorePunchSeconds = 0.2f;

// Lets callers pass a reference that the scene left unset.
void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(shown);
}
}  // namespace

void BadmintonManager::Fields(Engine::FieldVisitor& f) {
    f("player", player);
    f("batSignal", batSignal);
    f("dragInput", dragInput);
    f("ball", ball);
    f("ui", ui);
    f("playerServePosition", playerServePosition);
    f("aiServePosition", aiServePosition);
    f("starMidPosition", starMidPosition);
    f("starLeftPosition", starLeftPosition);
    f("starRightPosition", starRightPosition);
    f("star", star);
    f("startBtn", startBtn);
    f("playerScoreTxt", playerScoreTxt);
    f("aiScoreTxt", aiScoreTxt);
    f("previousScene", previousScene);
    f("playerReactor", playerReactor);
    f("aiReactor", aiReactor);
    f("glowStrips", glowStrips);
    f("howToPlay", howToPlay);
    f("winScoreTxt", winScoreTxt);
    f("lossScoreTxt", lossScoreTxt);
    f("serveDelay", serveDelay);
    f("pointToWin", pointToWin);
    f("easySweetSpot", easySweetSpot);
    f("mediumSweetSpot", mediumSweetSpot);
    f("hardSweetSpot", hardSweetSpot);
    f("sceneDifficulty", sceneDifficulty);
}

void BadmintonManager::Awake() {
    // A second manager leaves before it subscribes to anything, so no point is counted twice.
    // Start repeats the check for the same reason.
    if (i && i != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    i = this;
    // Level select has turned the screen already; a match opened directly turns it here.
    Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Landscape);
    if (BallManager* b = ball.Get())
        groundConnection = b->OnGroundTouch.Subscribe([this](Engine::Transform* t) { Ball_OnGroundTouch(t); });
    if (Engine::Button* button = startBtn.Get())
        StaticFunctions::CreateButton(
            button, [this] { StartGame(); }, true);
    triggerConnection = Trigger::OnTriggerActive.Subscribe(
        [this](TriggerType t, const std::string& d) { Trigger_OnTriggerActive(t, d); });
    if (CollisionSignal* bat = batSignal.Get())
        batConnection = bat->OnPlayerSensed.Subscribe(
            [this](bool enter, Engine::GameObject* other) { BatSignal_OnPlayerSensed(enter, other); });
    buttonConnection = UIManager::SubscribeOnButtonPressed([this](ButtonAction a) { UIManager_OnButtonPressed(a); });

    if (Engine::Transform* left = starLeftPosition.Get())
        if (Engine::Camera* cam = Engine::Camera::main()) {
            // Ties the left star spot to the visible edge: with the corner at x = -9 the spot goes
            // to -7, keeping its y and z. Without a main camera it stays where the scene put it.
            Engine::Vec3 corner = StaticFunctions::GetScreenCornerPositions(*cam, Positions::topLeft);
            Engine::Vec3 p = left->position();
            left->SetPosition(Engine::Vec3{corner.x + StarSpotMargin, p.y, p.z});
        }
    // A missing entry reads as 1, so the help shows until StartGame stores 0.
    SetShown(howToPlay, Engine::Prefs::GetInt(TutorialPref, 1) == 1);
}

void BadmintonManager::OnDestroy() {
    groundConnection.Disconnect();
    batConnection.Disconnect();
    triggerConnection.Disconnect();
    buttonConnection.Disconnect();
    // A duplicate that is being destroyed must not clear the pointer of the manager that stays.
    if (i == this) i = nullptr;
}

void BadmintonManager::Start() {
    if (i != this) return;
    if (GameManager::i) GameManager::i->ExitFromLevel = true;
    Init();
}

// playerData is chosen first because the HUD and later steps dereference it. It points either into
// the game manager or at this object's ownData, so it is not owned and must not be deleted.
void BadmintonManager::Init() {
    GameManager* gm = GameManager::i;
    if (gm) {
        gm->PlayLevelMusic();
        playerData = &gm->data;
    } else {
        // The scene opened on its own plays as a returning player whose stars are not kept.
        ownData.Tutorial = false;
        playerData = &ownData;
    }
    // Both start from the saved total; starEarned then grows while startStars stays, and their
    // difference is what this match brought in.
    starEarned = playerData->StarsEarned;
    startStars = starEarned;
    playerScore = 0;
    aiScore = 0;
    gameOver = false;
    if (UIManager* hud = ui.Get()) hud->Init(*playerData, nullptr, 0);
    UpdateScore();
    equippedItemList = gm ? gm->GetEquippedItems() : std::vector<WardrobeItem>{};
    if (PlayerHandController* climber = player.Get()) climber->Init(dragInput.Get(), equippedItemList, true);
    // The radius follows the same choice of difficulty as the computer's play, including the
    // "--difficulty" option when no game manager runs.
    if (CollisionSignal* head = batSignal.Get())
        if (auto* circle = head->gameObject().GetComponent<Engine::CircleCollider2D>())
            circle->SetRadius(SweetSpotFor(AIManager::ChosenDifficulty(sceneDifficulty)));
    // Only parks the shuttle on the computer's side; it is released by StartGame.
    if (BallManager* b = ball.Get())
        if (Engine::Transform* spot = aiServePosition.Get()) b->GoToPosition(spot->position());
    if (Engine::Button* button = startBtn.Get()) button->gameObject().SetActive(true);
    setUp = true;
}

float BadmintonManager::SweetSpotFor(Difficulty difficulty) const {
    switch (difficulty) {
        case Difficulty::Easy:
            return easySweetSpot;
        case Difficulty::Medium:
            return mediumSweetSpot;
        case Difficulty::Hard:
            break;
    }
    // Hard leaves the switch to land here, and so would a value outside the enum.
    return hardSweetSpot;
}

void BadmintonManager::StartGame() {
    SetShown(howToPlay, false);
    // Stored at the first start of a match, so the help stays hidden in later ones.
    Engine::Prefs::SetInt(TutorialPref, 0);
    if (Engine::Button* button = startBtn.Get()) button->gameObject().SetActive(false);
    if (BallManager* b = ball.Get()) b->StartServe();
    // The side is fixed as "ai" because Init parked the shuttle at aiServePosition.
    Engine::Trace::Write("serve", {{"side", "ai"}, {"first", true}});
}

void BadmintonManager::UpdateScore() {
    if (Engine::Text* t = playerScoreTxt.Get()) t->text = std::to_string(playerScore);
    if (Engine::Text* t = aiScoreTxt.Get()) t->text = std::to_string(aiScore);
}

void BadmintonManager::PunchScore(Engine::Text* label) {
    if (!label) return;
    Engine::Transform& t = label->transform();
    Engine::Vec3 s = t.localScale;
    // Two Yoyo loops go out and back: a scale of 1 grows to 1.5 in 0.2 seconds and returns in
    // another 0.2.
    Engine::Tweens::Scale(t, Engine::Vec3{s.x + ScorePunch, s.y + ScorePunch, s.z + ScorePunch}, ScorePunchSeconds)
        ->SetLoops(2, Engine::LoopType::Yoyo)
        ->SetTarget(label);
}

void BadmintonManager::PlaySound(const std::string& clip, bool pitchChange) const {
    // Without an audio manager the match plays on silently.
    if (AudioManager::instance) AudioManager::instance->Play(clip, 1, pitchChange);
}

void BadmintonManager::Ball_OnGroundTouch(Engine::Transform* ballT) {
    // Once the match is decided, later touches of the ground must not add points or start another
    // serve.
    if (!ballT || gameOver) return;
    float x = ballT->position().x;
    // An x of exactly 0 counts as the computer's half, so the player scores.
    bool aiWins = x < 0;
    Engine::Ref<Engine::Transform> next;
    if (aiWins) {
        PlaySound("aiScore", true);
        PunchScore(aiScoreTxt.Get());
        // A coin toss picks which side reacts, so at most one bubble appears per point. The flag
        // passed is true for the side that won the rally and false for the one that lost it.
        if (Engine::Random::Range(0, 2) == 0) {
            if (EmojiReactor* r = aiReactor.Get()) r->ShowEmoji(true);
        } else if (EmojiReactor* r = playerReactor.Get()) {
            r->ShowEmoji(false);
        }
        // The shuttle goes to the side that has just lost the point.
        next = playerServePosition;
        aiScore += 1;
    } else {
        PunchScore(playerScoreTxt.Get());
        PlaySound("playerScore", true);
        if (Engine::Random::Range(0, 2) == 0) {
            if (EmojiReactor* r = aiReactor.Get()) r->ShowEmoji(false);
        } else if (EmojiReactor* r = playerReactor.Get()) {
            r->ShowEmoji(true);
        }
        next = aiServePosition;
        playerScore += 1;
    }
    UpdateScore();
    Engine::Trace::Write(
        "point", {{"winner", aiWins ? "ai" : "player"}, {"x", x}, {"playerScore", playerScore}, {"aiScore", aiScore}});
    // A single touch raises one score only, so the order of these tests does not matter. No lead
    // of two is needed: with pointToWin at 5, a score of 5 - 4 ends the match.
    if (playerScore >= pointToWin) {
        GameEnd(true);
    } else if (aiScore >= pointToWin) {
        GameEnd(false);
    } else {
        // The shuttle is moved at once and then waits there for serveDelay, which also gives the
        // computer time to get ready.
        if (BallManager* b = ball.Get())
            if (Engine::Transform* spot = next.Get()) b->GoToPosition(spot->position());
        StartRoutine(Serve(aiWins ? "player" : "ai"));
    }
}

// `side` is taken by value because the routine outlives the call: its own copy is still there
// after the wait, where a reference to the caller's temporary would not be.
Engine::Routine BadmintonManager::Serve(std::string side) {
    co_await Engine::WaitForSeconds(serveDelay);
    if (BallManager* b = ball.Get()) b->StartServe();
    Engine::Trace::Write("serve", {{"side", side}, {"first", false}});
}

void BadmintonManager::GameEnd(bool playerWin) {
    // Set before anything else so that a touch during the result delay is ignored.
    gameOver = true;
    if (PlayerHandController* climber = player.Get()) climber->ChangeActiveState(false);
    StartRoutine(DelayGameOver(playerWin));
    if (playerWin) {
        // Stars reach the player record here and nowhere else in this class, so a lost match
        // leaves the record's total as it was. The copy must come before SaveData.
        playerData->StarsEarned = starEarned;
        if (GameManager::i) GameManager::i->SaveData();
        if (Engine::GameObject* glow = glowStrips.Get()) {
            // Placed before it is switched on, so it does not show at its old position.
            if (BallManager* b = ball.Get()) glow->transform().SetPosition(b->transform().position());
            glow->SetActive(true);
        }
        PlaySound("levelComplete", false);
    } else {
        if (UIManager* hud = ui.Get()) hud->EnableContinueButton(false);
        PlaySound("gameOver", false);
    }
    Engine::Trace::Write("match_end", {{"playerWin", playerWin},
                                       {"playerScore", playerScore},
                                       {"aiScore", aiScore},
                                       {"stars", playerData->StarsEarned}});
}

Engine::Routine BadmintonManager::DelayGameOver(bool playerWin) {
    // The panel comes after a pause; the scores can no longer change by then, because gameOver
    // blocks further points.
    co_await Engine::WaitForSeconds(ResultPanelDelay);
    UIManager* hud = ui.Get();
    if (!hud) co_return;
    std::string score = std::to_string(playerScore) + " - " + std::to_string(aiScore);
    // The text is filled in before the panel call. For the prize, a match begun with 12 stars and
    // ended with 14 passes 2.
    if (Engine::Text* t = (playerWin ? winScoreTxt : lossScoreTxt).Get()) t->text = score;
    // The win panel's prize is the stars picked up in this match, not the points.
    if (playerWin)
        hud->LevelComplete(starEarned - startStars, 0);
    else
        hud->GameOver(0, 0);
}

void BadmintonManager::BatSignal_OnPlayerSensed(bool, Engine::GameObject*) {
    // Half of the reports bring no star. Neither argument is looked at, so the toss is the same
    // whatever the report says.
    if (Engine::Random::Range(0, 2) == 0) return;
    StarHandler* s = star.Get();
    if (!s) return;
    // A star that is already showing is not doubled; the same object is moved to a new place.
    s->gameObject().SetActive(true);
    Engine::Transform* spot = starLeftPosition.Get();
    PlayerHandController* climber = player.Get();
    Engine::Transform* mid = starMidPosition.Get();
    // The climber stands where its torso is; its own object stays where it was placed.
    Engine::Transform* where =
        climber ? (climber->bodyRb ? &climber->bodyRb->transform() : &climber->transform()) : nullptr;
    // The left spot is the default. The right one needs the climber to be past the middle and a
    // second toss won, so there each spot gets a quarter of all reports.
    if (where && mid && where->position().x > mid->position().x && Engine::Random::Range(0, 2) == 0)
        spot = starRightPosition.Get();
    if (!spot) return;
    Engine::Vec3 p = spot->position();
    // Spreads the star by up to 1 unit each way: a spot at x = -7 gives a place between -8 and -6.
    s->MoveToPosition(Engine::Vec3{Engine::Random::Range(p.x - StarSpread, p.x + StarSpread), p.y, p.z});
}

void BadmintonManager::Trigger_OnTriggerActive(TriggerType type, const std::string& data) {
    switch (type) {
        case TriggerType::tip:
            if (TipsManager::Instance) TipsManager::Instance->ShowTip(data, false);
            break;
        case TriggerType::star:
            StarFound(data);
            break;
        // The end trigger does nothing in this mode; a match ends by points alone.
        case TriggerType::end:
        case TriggerType::none:
            break;
    }
}

void BadmintonManager::StarFound(const std::string&) {
    // Only the running total changes here. It goes through AddStars and not a plain + 1, so that
    // function's rules for the total hold.
    starEarned = PlayerData::AddStars(starEarned, 1);
    if (UIManager* hud = ui.Get()) hud->UpdateStarNumber(starEarned);
    PlaySound("star", true);
    // Hides the star instead of destroying it, since the next racket contact may bring the same
    // object back.
    if (StarHandler* s = star.Get()) s->gameObject().SetActive(false);
}

void BadmintonManager::UIManager_OnButtonPressed(ButtonAction action) {
    GameManager* gm = GameManager::i;
    TimeManager* time = TimeManager::instance;
    // Falls back to the engine clock when no time manager runs, mirroring the Pause case, so that
    // pause and resume work the same way in a scene opened on its own.
    auto unpause = [time] {
        if (time)
            time->UnPauseTime();
        else
            Engine::Time().SetTimeScale(1);
    };
    switch (action) {
        case ButtonAction::Pause:
            if (time)
                time->PauseTime();
            else
                Engine::Time().SetTimeScale(0);
            break;
        case ButtonAction::Resume:
            unpause();
            break;
        case ButtonAction::Exit:
            // Time is set running before the scene change, because the pause acts on the engine's
            // clock and not on this object.
            unpause();
            // Undoes the landscape request made in Awake.
            Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Portrait);
            if (gm) gm->LoadScene(previousScene, true, 0, true);
            break;
        // A match has no following level, so Next replays the same scene just as the restart
        // buttons do.
        case ButtonAction::Restart:
        case ButtonAction::Next:
        case ButtonAction::PauseRestart:
            unpause();
            if (gm) gm->RestartScene(true, 0);
            break;
        case ButtonAction::Mute:
            // Flips the flag in the current player record; nothing is saved at this point.
            playerData->Mute = !playerData->Mute;
            if (UIManager* hud = ui.Get()) hud->UpdateMuteStatus(playerData->Mute);
            break;
        case ButtonAction::Feedback:
            if (GameManager::i) GameManager::i->ShowFeedbackForm();
            break;
        // Listed without an action so that the switch names these buttons too.
        case ButtonAction::Continue:
        case ButtonAction::DoubleCoins:
            break;
    }
}

}  // namespace Vintrel
