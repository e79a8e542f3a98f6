#pragma once
/// Pause and the short slow-motion effect: the game clock slows, the physics step shortens in
/// proportion so motion stays smooth, and all game audio drops in pitch.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/events/Event.h"

namespace Vintrel {

class TimeManager : public Engine::Component {
public:
    static constexpr float NormalPhysicsStep = 0.02f;
    static constexpr float SlowMoPitch = 0.2f;

    static TimeManager* instance;

    /// The master mixer; must expose "masterPitch".
    Engine::AudioMixer* master = &Engine::MasterMixer();
    /// Non-empty exactly while a slow-motion routine runs.
    Engine::RoutineHandle slowMoC;

    void Init();
    void PauseTime();
    void UnPauseTime();
    /// Slow motion for `duration` real seconds at `intensity` speed; ignored while one runs.
    /// With reduced motion on, the clock keeps its speed but the routine still runs its time.
    void SlowMo(float duration, float intensity);
    /// "duration|intensity", as set on scene objects ("1|0.1"). Text without "|" changes nothing.
    void SlowMo(const std::string& data);
    void SlowMo(const char* data) { SlowMo(std::string(data)); }
    /// Enters slow motion at once, with no timer. With reduced motion on, changes nothing.
    void SlowMo(float intensity);
    void ResetTime();
    void SceneManager_sceneLoaded(Engine::Scene* scene, Engine::LoadSceneMode mode);

    bool SlowMotionRunning() const;

    void OnDestroy() override;

private:
    Engine::Routine SlowMotion(float duration, float intensity);
    void SetPitch(float pitch);
    Engine::Connection sceneLoadedConnection;
};

}  // namespace Vintrel
