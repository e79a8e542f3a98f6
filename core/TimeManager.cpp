#include "core/TimeManager.h"

#include <charconv>

#include "core/Logger.h"
#include "core/MotionPreference.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"

namespace Vintrel {

TimeManager* TimeManager::instance = nullptr;

namespace {
const Engine::Registrar<TimeManager> registrar("TimeManager");
const bool resetHook = Engine::TestHooks::Add([] { TimeManager::instance = nullptr; });

/// A piece that does not read as a number gives 0.
float ParseFloatOrZero(std::string piece) {
    size_t a = piece.find_first_not_of(" \t");
    size_t b = piece.find_last_not_of(" \t");
    if (a == std::string::npos) return 0;
    piece = piece.substr(a, b - a + 1);
    float v = 0;
    auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    return (r.ec == std::errc() && r.ptr == piece.data() + piece.size()) ? v : 0.0f;
}
}  // namespace

void TimeManager::Init() {
    if (!instance) instance = this;
    sceneLoadedConnection = Engine::SceneManager::sceneLoaded.Subscribe(
        [this](Engine::Scene* s, Engine::LoadSceneMode m) { SceneManager_sceneLoaded(s, m); });
}

void TimeManager::OnDestroy() {
    sceneLoadedConnection.Disconnect();
    if (instance == this) instance = nullptr;
}

void TimeManager::PauseTime() { Engine::Time().SetTimeScale(0); }
void TimeManager::UnPauseTime() { Engine::Time().SetTimeScale(1); }

bool TimeManager::SlowMotionRunning() const { return slowMoC && IsRoutineRunning(slowMoC); }

void TimeManager::SlowMo(float duration, float intensity) {
    // A handle whose routine was dropped (object deactivated) no longer guards.
    if (SlowMotionRunning()) return;
    slowMoC = {};
    Engine::RoutineHandle h = StartRoutine(SlowMotion(duration, intensity));
    if (IsRoutineRunning(h)) slowMoC = h;
}

void TimeManager::SlowMo(const std::string& data) {
    size_t bar = data.find('|');
    if (bar == std::string::npos) {
        Logger::LogWarning("SlowMo expects \"duration|intensity\", got \"" + data + "\"");
        return;
    }
    SlowMo(ParseFloatOrZero(data.substr(0, bar)), ParseFloatOrZero(data.substr(bar + 1)));
}

void TimeManager::SlowMo(float intensity) {
    // Reduced motion keeps the clock, the step and the pitch; the timed form still runs its
    // routine, so the guard and whatever waits on game time behave as before, only unstretched.
    if (MotionPreference::Reduced()) return;
    SetPitch(SlowMoPitch);
    Engine::Time().SetTimeScale(intensity);
    Engine::Time().SetPhysicsStep(Engine::Time().TimeScale() * NormalPhysicsStep);
}

void TimeManager::ResetTime() {
    SetPitch(1.0f);
    Engine::Time().SetPhysicsStep(NormalPhysicsStep);
    if (Engine::Time().TimeScale() != 0) Engine::Time().SetTimeScale(1);
}

void TimeManager::SceneManager_sceneLoaded(Engine::Scene*, Engine::LoadSceneMode) { Engine::Time().SetTimeScale(1); }

Engine::Routine TimeManager::SlowMotion(float duration, float intensity) {
    SlowMo(intensity);
    co_await Engine::WaitForRealSeconds(duration);
    ResetTime();
    slowMoC = {};
}

void TimeManager::SetPitch(float pitch) {
    if (!master || !master->SetFloat("masterPitch", pitch)) Logger::LogError("the mixer exposes no \"masterPitch\"");
}

}  // namespace Vintrel
