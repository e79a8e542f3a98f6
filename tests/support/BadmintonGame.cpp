/*
 * Gets a match running by stepping frames until a condition holds or a time limit runs out.
 * OpenMatch writes a save, boots the title scene and starts the mode from level select, while
 * ReopenMatch restarts the scene already loaded. Both end in WaitForSetUp, which refills
 * `manager`, `ball` and `ai`; pointers copied from these before a reopen belong to the match that
 * was left. DropShuttleAt needs an opened match, since it uses `ball` unchecked.
 */
#include "support/BadmintonGame.h"

#include "ads/AdsManager.h"
#include "core/GameManager.h"

#include "badminton/AIManager.h"
#include "badminton/BadmintonManager.h"
#include "badminton/BallManager.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/TransitionManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Trace.h"
#include "ui/LevelsLoader.h"

namespace TestSupport {

void BadmintonGame::SetUp() {
    TitleGame::SetUp();
    Engine::Input::Reset();
}

void BadmintonGame::OpenMatch(Vintrel::Difficulty difficulty, const std::function<void(Vintrel::PlayerData&)>& prepare,
                              bool howToPlaySeen) {
    Vintrel::PlayerData player;
    player.Tutorial = false;
    player.UnlockedLevels = 1;
    // The match's tests play without adverts: the first flagged scene change would show one.
    player.AdsEnabled = false;
    // Runs after the defaults, so it can override them, and before the save is written.
    if (prepare) prepare(player);
    ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    if (howToPlaySeen) Engine::Prefs::SetInt(Vintrel::BadmintonManager::TutorialPref, 0);
    ASSERT_TRUE(BootInto("Title"));
    auto* loader = FindComponent<Vintrel::LevelsLoader>("LevelSelect");
    ASSERT_NE(loader, nullptr);
    loader->StartTennisMode(static_cast<int>(difficulty));
    window->PumpEvents();  // the window turns to landscape as a phone would
    ASSERT_TRUE(RunUntilScene("Badminton", 6));
    ASSERT_TRUE(WaitForSetUp());
}

void BadmintonGame::EnableAdvertsNow() {
    Vintrel::GameManager& gm = *Vintrel::GameManager::i;
    gm.data.AdsEnabled = true;
    gm.AdData->AdsEnabled = true;
    if (Vintrel::AdsManager* ads = gm.ads.Get()) ads->Init(gm.AdData.value);
    // The network's start-up answer reaches the game at a frame start.
    RunUntil([&gm] { return gm.ads && gm.ads->isInitializedNow; }, 3);
}

void BadmintonGame::ReopenMatch() {
    Vintrel::GameManager::i->RestartScene(false, 0);
    // Until the restart has happened the instance is still the old manager, so a test for non-null
    // alone could end at once on the match being left.
    ASSERT_TRUE(
        RunUntil([this] { return Vintrel::BadmintonManager::i && Vintrel::BadmintonManager::i != manager; }, 6));
    ASSERT_TRUE(WaitForSetUp());
}

bool BadmintonGame::WaitForSetUp() {
    if (!RunUntil([] { return Vintrel::BadmintonManager::i && Vintrel::BadmintonManager::i->SetUp(); }, 6))
        return false;
    manager = Vintrel::BadmintonManager::i;
    ball = manager->ball.Get();
    ai = FindComponent<Vintrel::AIManager>("AIManager");
    // The transition screen takes every touch until it has faded away.
    Vintrel::TransitionManager* screen = Vintrel::GameManager::i->transitionManger.Get();
    // The result is not needed: the return below looks at the screen again, so a timeout here
    // becomes false. A missing screen counts as faded.
    RunUntil([screen] { return !screen || !screen->ScreenShown(); }, 6);
    return ball && ai && !(screen && screen->ScreenShown());
}

bool BadmintonGame::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    double end = Engine::Time().RealTimeSinceStart() + maxSeconds;
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame.
    while (!done()) {
        if (Engine::Time().RealTimeSinceStart() >= end) return false;
        StepFrames(1);
    }
    return true;
}

bool BadmintonGame::DropShuttleAt(float x) {
    // Points scored earlier are in the trace too, so the landing shows as a count above this one.
    size_t before = TraceOf("point").size();
    ball->GoToPosition({x, FloorY + 0.6f, 0});
    ball->StartServe();
    return RunUntil([&] { return TraceOf("point").size() > before; }, 3);
}

}  // namespace TestSupport
