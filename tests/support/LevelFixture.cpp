/*
 * Drives the real game through a level from test code. OpenLevel must come first: it optionally
 * writes a save, boots the game, runs frames until the level is set up, and fills `manager` and
 * `hud`, which the other helpers and tests build on. After that, time moves only when Frame,
 * Seconds, Click or CollectStarsAndFinish runs the loop in steps of 1/120 s. The two free
 * functions read the levels table or write a small one for a test.
 */
#include "support/LevelFixture.h"

#include "core/GameManager.h"
#include "core/LevelsDetails.h"
#include "core/SaveSystem.h"
#include "core/TransitionManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Input.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/Trigger.h"
#include "ui/UIManager.h"
#include "support/TempDir.h"

namespace TestSupport {

// The table must load, since the result of LoadJson is dereferenced unchecked.
std::vector<int> ShippedLevelIndices() {
    Vintrel::LevelsDetails table;
    Engine::FromJsonInPlace(*Engine::Assets::LoadJson("tables/levels.json"), table);
    std::vector<int> out;
    for (const Vintrel::LevelInfo& info : table.levels) out.push_back(info.levelIndex);
    return out;
}

// The scene name goes into the JSON text and the file name unescaped, so it must be a plain name
// without quotes or slashes.
void WriteOneLevelScene(const std::string& data, const std::string& sceneName) {
    WriteFile(data + "/tables/levels.json",
              R"({"levels": [{"levelScene": {"sceneName": ")" + sceneName + R"("}, "levelIndex": 7}]})");
    WriteFile(data + "/scenes/" + sceneName + ".json", R"({"name": ")" + sceneName + R"(", "objects": [
        {"name": "LevelRig", "template": "templates/LevelRig.json"},
        {"name": "Level", "components": [{"type": "LevelContent", "level": "levels/Level07.json",
                                          "levelManager": "/LevelRig/LevelManager"}]}]})");
}

// Input state is global to the process, so it is reset on both sides of a test to keep a held
// touch from reaching the next one.
void LevelFixture::SetUp() {
    HeadlessGame::SetUp();
    Engine::Input::Reset();
}

void LevelFixture::TearDown() {
    Engine::Input::Reset();
    HeadlessGame::TearDown();
}

// The ASSERTs leave only this function, so a caller that needs the level must check for a fatal
// failure itself.
void LevelFixture::OpenLevel(int levelIndex, const std::function<void(Vintrel::PlayerData&)>& prepare) {
    if (prepare) {
        Vintrel::PlayerData p;
        // Set before `prepare` runs, so a test can still turn the tutorial back on.
        p.Tutorial = false;
        prepare(p);
        // Written before Boot, so that the game finds it when it loads the player.
        Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", p);
    }
    Vintrel::GameManager::startLevelIndex = levelIndex;
    ASSERT_TRUE(Boot());
    // Waits at most 1200 frames, 10 seconds at 1/120 s each. A negative SetUpRealTime means the
    // level is not set up yet.
    for (int i = 0; i < 1200 && !(Vintrel::LevelManager::i && Vintrel::LevelManager::i->SetUpRealTime() >= 0); ++i)
        Frame();
    manager = Vintrel::LevelManager::i;
    ASSERT_NE(manager, nullptr) << "the level never opened";
    hud = manager->ui.Get();
    ASSERT_NE(hud, nullptr);
    // The transition screen takes every touch until it has faded away.
    Vintrel::TransitionManager* screen = Vintrel::GameManager::i->transitionManger.Get();
    // At most 600 frames, or 5 seconds; without a transition screen there is nothing to wait for.
    for (int i = 0; i < 600 && screen && screen->ScreenShown(); ++i) Frame();
    ASSERT_FALSE(screen && screen->ScreenShown());
}

void LevelFixture::Frame() {
    Engine::Input::NewFrame();
    Engine::Loop().Frame(1.0f / 120.0f);
}

void LevelFixture::Seconds(double seconds) {
    // The small allowance keeps rounding in the summed clock from adding a frame: 0.5 s should be
    // 60 frames, not 61.
    double end = Engine::Time().RealTimeSinceStart() + seconds - 1e-9;
    while (Engine::Time().RealTimeSinceStart() < end) Frame();
}

// Press and release get a frame each, so the UI sees the button go down before it comes up. The
// position is looked up once, so both land on the same point even if the element moves.
void LevelFixture::Click(const std::string& name) {
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement(name);
    ASSERT_TRUE(at.has_value()) << "no UI element named " << name;
    Engine::Input::NewFrame();
    Engine::Input::PointerDown(*at);
    Engine::Loop().Frame(1.0f / 120.0f);
    Engine::Input::NewFrame();
    Engine::Input::PointerUp(*at);
    Engine::Loop().Frame(1.0f / 120.0f);
    // Starts a fresh input frame, so code running before the next Frame does not see the release
    // as new.
    Engine::Input::NewFrame();
}

Vintrel::PlayerHandController* LevelFixture::Climber() const { return manager ? manager->player.Get() : nullptr; }

// `stars` is a count: 2 brings Star_0 and then Star_1, and 0 goes straight to the finish.
void LevelFixture::CollectStarsAndFinish(int stars) {
    Engine::Scene* scene = Engine::Scenes().GetActiveScene();
    Vintrel::PlayerHandController* climber = Climber();
    ASSERT_NE(climber, nullptr);
    for (int k = 0; k < stars; ++k) {
        Engine::GameObject* star = scene->Find("Star_" + std::to_string(k));
        ASSERT_NE(star, nullptr);
        // The body's position is read anew for each star, because the climber may move during the
        // frames in between.
        star->transform().SetPosition(climber->bodyRb->position());
        for (int f = 0; f < 6; ++f) Frame();  // a physics step or two: the torso enters the star's area
    }
    ActivateTrigger("Hold_top");
}

// Calls the trigger directly, so no body has to touch it; a scene must be active.
void LevelFixture::ActivateTrigger(const std::string& objectName) {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->Find(objectName);
    ASSERT_NE(go, nullptr) << objectName;
    Vintrel::Trigger* trigger = go->GetComponent<Vintrel::Trigger>();
    ASSERT_NE(trigger, nullptr) << objectName;
    trigger->ActivateTrigger();
}

std::string LevelFixture::ActiveScene() const {
    Engine::Scene* s = Engine::Scenes().GetActiveScene();
    return s ? s->name : "";
}

// False both for a path that does not exist and for an object that is inactive itself or through a
// parent.
bool LevelFixture::ObjectActive(const std::string& path) const {
    Engine::GameObject* go = Engine::Scenes().GetActiveScene()->FindByPath(path);
    return go && go->activeInHierarchy();
}

}  // namespace TestSupport
