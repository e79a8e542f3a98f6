#pragma once
/// One level played headless in this process, without the menus or the persistent managers:
/// the engine is reset, the level scene is loaded and frames are run on the simulated clock.
/// Touches given here are fed to the engine's input before the next frame and recorded in the
/// script format, so whatever a session does can be replayed. Shared by the level bot, the tests
/// and the benchmarks.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/platform/Script.h"

namespace Engine {
class Collider2D;
}

namespace Vintrel {

class LevelContent;
class LevelManager;
class PlayerHandController;

/// The scene of the level whose levelIndex is `levelIndex`, from the level table.
std::optional<std::string> LevelSceneName(int levelIndex);

/// How a played level ended.
struct LevelRun {
    bool complete = false;
    bool lost = false;
    int stars = 0;
    int misses = 0;
    /// Level time (real seconds since set-up) when it ended, or when the run gave up.
    double seconds = 0;
    int frames = 0;
};

class LevelSession {
public:
    static constexpr float FrameDt = 1.0f / 120.0f;

    LevelSession() = default;
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    /// Resets the engine (scenes, clock, input, random seed), loads the level's scene and runs its
    /// set-up frame. False (with `error`) when the level or its scene does not exist.
    bool Open(int levelIndex, std::string* error = nullptr);
    bool OpenScene(const std::string& sceneName, std::string* error = nullptr);

    /// One frame of FrameDt, with the touches given since the last frame.
    void Frame();
    /// Seconds of real time since the level's set-up frame.
    double LevelTime() const;

    // Touches in window pixels (origin top left), applied in the next frame.
    void Press(Engine::Vec2 screen);
    void Move(Engine::Vec2 screen);
    void Release();
    /// The touches given so far, "at" in level time.
    const std::vector<Engine::ScriptAction>& Recorded() const { return recorded; }
    /// Starts feeding a script (level time) through the scripted-input path.
    void PlayScript(std::vector<Engine::ScriptAction> actions);

    /// Plays `actions` until the level ends or `maxSeconds` of level time pass.
    LevelRun Run(std::vector<Engine::ScriptAction> actions, double maxSeconds);
    /// How the level stands now.
    LevelRun Result() const;

    int Frames() const { return frames; }
    LevelManager* Manager() const;
    PlayerHandController* Climber() const;
    LevelContent* Content() const;
    /// The hold collider of the last successful grab (none before the first).
    Engine::Collider2D* LastGrabbed() const;
    bool Ended() const;

private:
    void Touch(Engine::ScriptAction::Kind kind, Engine::Vec2 point);
    std::vector<Engine::ScriptAction> recorded;
    std::vector<Engine::ScriptAction> pending;
    int frames = 0;
};

}  // namespace Vintrel
