#pragma once
// The whole game in-process with a headless window and the software renderer, for the title
// scene: a returning player's save, running until a scene is up, pressing UI elements by name
// through real pointer input, and screenshots.
#include <string>

#include "core/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderContext.h"
#include "support/HeadlessGame.h"

namespace TestSupport {

class TitleGame : public HeadlessGame {
protected:
    /// Three levels of the climbing test scene with level indices 0, 1 and 2: the tests' own
    /// level table (a data root of the test's folder), whatever the game's table holds.
    static constexpr int LevelCount = 3;

    void SetUp() override;
    void TearDown() override;
    /// False plays with the game's own level table instead.
    virtual bool UseOwnLevelTable() const { return true; }

    /// A new start of the game in the same data folder (the engine reset, the tests' level table
    /// kept).
    void Restart();
    /// Writes the save of a player who has finished the tutorial (and `unlockedLevels`).
    void WriteReturningPlayer(int unlockedLevels = 0, int musicVolume = 0, bool adsEnabled = true);
    /// Boots the splash and runs until `scene` is active and the transition screen has gone.
    bool BootInto(const std::string& scene, double maxSeconds = 10);
    /// Runs frames until `scene` is the active scene (false after `maxSeconds`).
    bool RunUntilScene(const std::string& scene, double maxSeconds = 10);
    /// Runs frames until `scene` is loaded again (a new copy becomes active), then lets the
    /// transition screen go.
    bool RunUntilReloaded(const std::string& scene, double maxSeconds = 10);

    /// A press and a release at the centre of the topmost active UI element of that name, each
    /// in its own frame, as a finger would. False when no such element is on screen.
    bool Click(const std::string& name);
    /// An object of the active scene, anywhere in its hierarchy.
    Engine::GameObject* Find(const std::string& name) const;
    template <class T>
    T* FindComponent(const std::string& name) const {
        Engine::GameObject* go = Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool ActiveInHierarchy(const std::string& name) const {
        Engine::GameObject* go = Find(name);
        return go && go->activeInHierarchy();
    }
    std::string ActiveScene() const;

    /// Writes the current frame to CRAGLINE_SCREENSHOTS/NAME.png when that folder is given, else
    /// into the test's folder; returns the path.
    std::string Screenshot(const std::string& name);
    /// A pixel of the frame drawn now (window pixels).
    Engine::Rgba8 Pixel(int x, int y);
    /// The pixel at the centre of a named element, moved by (dx, dy) pixels.
    Engine::Rgba8 PixelOf(const std::string& name, float dx = 0, float dy = 0);
    Vintrel::PlayerData SavedPlayer() const;

    std::unique_ptr<Engine::Window> window;

private:
    void OpenWindow();
};

}  // namespace TestSupport
