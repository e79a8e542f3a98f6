/*
 * Stands in for a level by feeding the HUD sample values and answering its buttons and some keys.
 * Awake subscribes to the button event, Start fills the player data and passes it to the HUD, and
 * from then on OnButton and Update change that data and the grip count and push the results to the
 * HUD.
 */
#include "ui/HUDTestSetup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/platform/Input.h"
#include "engine/time/Clock.h"
#include "ui/TipsManager.h"

namespace Vintrel {

namespace {
const Engine::Registrar<HUDTestSetup> registrar("HUDTestSetup");
}

void HUDTestSetup::Fields(Engine::FieldVisitor& f) {
    f("ui", ui);
    f("numberOfGrip", numberOfGrip);
    f("starsEarned", starsEarned);
    f("levelIndex", levelIndex);
    f("levelStars", levelStars);
    f("tips", tips);
}

void HUDTestSetup::Awake() {
    buttons = UIManager::SubscribeOnButtonPressed([this](ButtonAction a) { OnButton(a); });
}

void HUDTestSetup::Start() {
    if (!ui) return;
    data.StarsEarned = starsEarned;
    gripsLeft = numberOfGrip;
    LevelInfo level;
    level.levelIndex = levelIndex;
    ui->Init(data, &level, numberOfGrip);
}

void HUDTestSetup::OnButton(ButtonAction action) {
    // Logged before the check on `ui`, so presses show up even when no HUD is assigned.
    Engine::Console::Log(std::string("HUD button: ") + ButtonActionName(action));
    if (!ui) return;
    switch (action) {
        case ButtonAction::Pause:
            // The scale stays 0 until Resume sets it back to 1.
            Engine::Time().SetTimeScale(0);
            break;
        case ButtonAction::Resume:
            Engine::Time().SetTimeScale(1);
            break;
        case ButtonAction::Mute:
            data.Mute = !data.Mute;
            ui->UpdateMuteStatus(data.Mute);
            break;
        case ButtonAction::Continue:
            ui->CloseGameOverPanel();
            // Continuing after a game over gives one grip, so a single press of M brings the count
            // back to 0.
            gripsLeft = 1;
            ui->UpdateGripNumber(gripsLeft, false);
            break;
        default:
            break;
    }
}

void HUDTestSetup::Update() {
    if (!ui) return;
    // The count stops at 0 however often the key is pressed.
    if (Engine::Input::GetKeyDown("M")) ui->UpdateGripNumber(gripsLeft = std::max(0, gripsLeft - 1), false);
    if (Engine::Input::GetKeyDown("G")) {
        ui->EnableContinueButton(true);
        ui->GameOver(0, 0);
    }
    if (Engine::Input::GetKeyDown("L")) {
        // The total grows with each press: with the defaults, 125 becomes 128, then 131.
        ui->UpdateStarNumber(data.StarsEarned += levelStars);
        ui->EnableDoubleCoinsButton();
        ui->LevelComplete(levelStars, 0);
    }
    // The tip keys do nothing while no TipsManager instance exists.
    if (TipsManager* banner = TipsManager::Instance) {
        if (Engine::Input::GetKeyDown("T")) {
            if (!tips->tips.empty()) banner->ShowTip(tips->GetRandomTip(), false);
        }
        if (Engine::Input::GetKeyDown("Y")) banner->ShowTip("Loading the next climb...", true);
        if (Engine::Input::GetKeyDown("C")) banner->ClearTips();
    }
}

}  // namespace Vintrel
