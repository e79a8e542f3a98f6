/*
 * Runs a level by itself from stored touches and turns the outcome into an exit code. Start loads
 * the solution, converts it to taps if the player swings hold-free, and hands it to the shared
 * TouchFeed with the level's set-up time as its zero. Update then polls the level for a win, a
 * loss or a stall, and Finish ends the run. The level must be set up before Start, or the run
 * fails at once.
 */
#include "gameplay/levels/LevelAutoplay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/time/Clock.h"
#include "gameplay/DragInput.h"
#include "gameplay/LevelManager.h"
#include "gameplay/levels/LevelSolution.h"
#include "gameplay/levels/TouchFeed.h"

namespace Vintrel {

namespace {
const Engine::Registrar<LevelAutoplay> registrar("LevelAutoplay");
const bool autoplayOption = Engine::AddGameOption("autoplay", "", "play the level's stored solution, then quit");
}  // namespace

void LevelAutoplay::Fields(Engine::FieldVisitor& f) { f("graceSeconds", graceSeconds); }

void LevelAutoplay::Start() {
    if (Engine::GameOption("autoplay").empty()) return;
    LevelManager* manager = LevelManager::i;
    // A negative set-up time means there is no zero point to play the touches from.
    if (!manager || manager->SetUpRealTime() < 0) {
        Finish(3, "autoplay: the level was not set up");
        return;
    }
    int index = manager->levelInfo.levelIndex;
    std::string error;
    auto actions = LevelSolution::Load(index, &error);
    if (!actions) {
        Finish(3, "autoplay: " + error);
        return;
    }
    // A player who swings hold-free gets the same climb in taps.
    DragInput* input = manager->dragInput.Get();
    // The input may start after this component: the preference is what it will read.
    bool holdFree = input && !input->isAI && (input->holdFree || DragInput::HoldFreePreferred());
    if (holdFree) {
        LevelSolution::HoldFreeClimb taps = LevelSolution::HoldFreeGestures(*actions, input->holdTime);
        TouchFeed::Get().Play(std::move(taps.actions), manager->SetUpRealTime(), std::move(taps.anchors));
    } else {
        TouchFeed::Get().Play(std::move(*actions), manager->SetUpRealTime());
    }
    playing = true;
    Engine::Console::Log("autoplay: level " + std::to_string(index) + (holdFree ? " (hold-free swing)" : ""));
}

void LevelAutoplay::Update() {
    if (!playing || finished) return;
    LevelManager* manager = LevelManager::i;
    if (!manager) return;
    if (manager->Won()) {
        Finish(0, "autoplay: level " + std::to_string(manager->levelInfo.levelIndex) + " complete with " +
                      std::to_string(manager->levelStarEarned) + " stars");
        return;
    }
    if (manager->Lost()) {
        Finish(3, "autoplay: level " + std::to_string(manager->levelInfo.levelIndex) + " lost");
        return;
    }
    // With the last touch at 12 s and 10 s of grace, the run counts as stuck once level time
    // passes 22 s.
    double levelTime = Engine::Time().RealTimeSinceStart() - manager->SetUpRealTime();
    if (TouchFeed::Get().Finished() && levelTime > TouchFeed::Get().LastActionTime() + graceSeconds)
        Finish(3,
               "autoplay: the stored solution did not finish level " + std::to_string(manager->levelInfo.levelIndex));
}

// Setting finished first makes Update and OnDestroy leave the run alone from here on; without a
// current App the result is logged but nothing quits.
void LevelAutoplay::Finish(int exitCode, const std::string& message) {
    finished = true;
    TouchFeed::Get().Stop();
    if (exitCode == 0)
        Engine::Console::Log(message);
    else
        Engine::Console::Error(message);
    if (Engine::App* app = Engine::App::Current()) app->Quit(exitCode);
}

void LevelAutoplay::OnDestroy() {
    if (playing && !finished) TouchFeed::Get().Stop();
}

}  // namespace Vintrel
