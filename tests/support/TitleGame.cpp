/*
 * Runs the game inside a test on a temporary data folder, with a headless window and software
 * rendering. SetUp writes the level table and registers the folder as a data root before the
 * window opens. A test then writes a save, boots into a scene and steps frames until a condition
 * holds or a time limit passes. Elements are looked up by name through the event system, and
 * clicks go through the same Pointer helpers that step the frames.
 */
#include "support/TitleGame.h"

#include <cstdlib>

#include "core/SaveSystem.h"
#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "support/UIBuilder.h"

namespace TestSupport {

void TitleGame::SetUp() {
    HeadlessGame::SetUp();
    if (!UseOwnLevelTable()) return OpenWindow();
    Engine::Json levels = Engine::Json::array();
    // The entries share one scene and differ only in levelIndex, so levels 0, 1 and 2 load the
    // same content.
    for (int i = 0; i < LevelCount; ++i)
        levels.push_back(
            {{"levelScene", {{"sceneName", "ClimbTest"}, {"scenePath", "scenes/ClimbTest.json"}, {"buildIndex", -1}}},
             {"levelIndex", i},
             {"moveFor3Stars", 0}});
    WriteFile(dir.File("tables/levels.json"), Engine::Json{{"levels", levels}}.dump());
    Engine::Assets::AddRoot(dir.Path());
    OpenWindow();
}

void TitleGame::OpenWindow() {
    std::string error;
    window = Engine::Window::Open(true, Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight, &error);
    // A failed ASSERT leaves only this function, not its caller; SetUp calls it as its last step,
    // so nothing there goes on with a null window.
    ASSERT_TRUE(window) << error;
    Engine::Renderer* r = Engine::Renderer::Create(*window, Engine::RenderBackend::Software);
    ASSERT_NE(r, nullptr);
    r->SetDrawOnDemand(true);
}

void TitleGame::Restart() {
    ResetEngine(dir.Path());
    // The root is registered again after the reset so that the new start still finds the level
    // table.
    Engine::Assets::AddRoot(dir.Path());
}

void TitleGame::TearDown() {
    // Scenes go while the renderer still exists, and the renderer goes before the window it was
    // created on.
    Engine::Scenes().Reset();
    Engine::Renderer::Destroy();
    window.reset();
    HeadlessGame::TearDown();
}

void TitleGame::WriteReturningPlayer(int unlockedLevels, int musicVolume, bool adsEnabled) {
    Vintrel::PlayerData player;
    player.Tutorial = false;
    player.AdsEnabled = adsEnabled;
    player.UnlockedLevels = unlockedLevels;
    player.MusicVolume = musicVolume;
    ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
}

Vintrel::PlayerData TitleGame::SavedPlayer() const {
    Vintrel::PlayerData loaded;
    // ADD_FAILURE records a missing save without leaving the function, so the caller still gets a
    // PlayerData back.
    Vintrel::SaveSystem::LoadData<Vintrel::PlayerData>(
        &loaded, "/game_data", "playerData.mm", [](Vintrel::PlayerData&) {}, [] { ADD_FAILURE() << "no save file"; });
    return loaded;
}

std::string TitleGame::ActiveScene() const {
    Engine::Scene* s = Engine::Scenes().GetActiveScene();
    return s ? s->name : "";
}

bool TitleGame::RunUntilScene(const std::string& scene, double maxSeconds) {
    double end = Engine::Time().RealTimeSinceStart() + maxSeconds;
    // The scene is tested before the limit, so one that is already active succeeds without running
    // a frame, even with maxSeconds 0.
    while (ActiveScene() != scene) {
        if (Engine::Time().RealTimeSinceStart() >= end) return false;
        Pointer::Frame();
    }
    return true;
}

bool TitleGame::RunUntilReloaded(const std::string& scene, double maxSeconds) {
    // A reload brings back the same name, so the old scene's address is kept to tell the new copy
    // from it.
    Engine::Scene* old = Engine::Scenes().GetActiveScene();
    double end = Engine::Time().RealTimeSinceStart() + maxSeconds;
    while (Engine::Scenes().GetActiveScene() == old || ActiveScene() != scene) {
        if (Engine::Time().RealTimeSinceStart() >= end) return false;
        Pointer::Frame();
    }
    StepSeconds(2.5);
    return true;
}

bool TitleGame::BootInto(const std::string& scene, double maxSeconds) {
    if (!Boot()) return false;
    if (!RunUntilScene(scene, maxSeconds)) return false;
    StepSeconds(2.5);  // the transition screen fades away and lets touches through
    return true;
}

bool TitleGame::Click(const std::string& name) {
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement(name);
    if (!at) return false;
    Pointer::Tap(*at);
    return true;
}

Engine::GameObject* TitleGame::Find(const std::string& name) const {
    Engine::Scene* s = Engine::Scenes().GetActiveScene();
    return s ? s->Find(name) : nullptr;
}

std::string TitleGame::Screenshot(const std::string& name) {
    const char* folder = std::getenv("CRAGLINE_SCREENSHOTS");
    // A variable that is set but empty counts as not given.
    std::string file = (folder && *folder ? std::string(folder) : dir.Path()) + "/" + name + ".png";
    EXPECT_TRUE(Engine::Renderer::Get()->SaveScreenshot(file));
    return file;
}

Engine::Rgba8 TitleGame::Pixel(int x, int y) { return Engine::Renderer::Get()->ReadPixel(x, y); }

Engine::Rgba8 TitleGame::PixelOf(const std::string& name, float dx, float dy) {
    std::optional<Engine::Vec2> at = Engine::EventSystem::LocateElement(name);
    if (!at) {
        ADD_FAILURE() << name << " is not on screen";
        return {};
    }
    // The sum is cut to whole pixels: a centre at 100.6 with dx 2 reads column 102.
    return Pixel(static_cast<int>(at->x + dx), static_cast<int>(at->y + dy));
}

}  // namespace TestSupport
