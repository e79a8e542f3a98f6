#pragma once
/// Drives the HUD in the HUD test scene the way a level would, so its screens can be looked at
/// without a level: sets it up with sample numbers, pauses and mutes on its buttons, and on keys
/// shows the other screens: M a missed grab, G game over, L level complete, T a tip, Y a loading
/// tip, C clears the tips.
#include "core/PlayerData.h"
#include "core/TipsData.h"
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "ui/UIManager.h"

namespace Vintrel {

class HUDTestSetup : public Engine::Component {
public:
    Engine::Ref<UIManager> ui;
    int numberOfGrip = 5;
    int starsEarned = 125;
    int levelIndex = 2;
    /// Stars the level-complete screen reports.
    int levelStars = 3;
    /// Where the T key draws its tips from.
    Engine::DataAsset<TipsData> tips;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnButton(ButtonAction action);
    PlayerData data;
    int gripsLeft = 0;
    Engine::Connection buttons;
};

}  // namespace Vintrel
