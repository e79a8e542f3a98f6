#include "core/TimeManager.h"

#include <charconv>
#include <cmath>
#include <limits>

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

/// A piece that does not read as a number gives 0. A leading sign is allowed; a number too
/// large for a float reads as infinity (which SlowMo then refuses), as a float parser does.
float ParseFloatOrZero(std::string piece) {
    size_t a = piece.find_first_not_of(" \t\r\n");
    size_t b = piece.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return 0;
    piece = piece.substr(a, b - a + 1);
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
        if (first == last || *first == '+' || *first == '-') return 0;
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ptr != last) return 0;
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched here: tell overflow from underflow by the exponent's sign.
        std::string digits(first, last);
        size_t e = digits.find_first_of("eE");
        bool tiny = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        return 0;
    }
    if (negative) v = -v;
    if (std::abs(v) > std::numeric_limits<float>::max())
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

bool ValidSlowMo(float duration, float intensity) {
    return std::isfinite(duration) && duration >= 0 && std::isfinite(intensity) && intensity >= 0 &&
           intensity <= Engine::Clock::MaxTimeScale;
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
    if (!ValidSlowMo(duration, intensity)) {
        Logger::LogWarning("SlowMo refused a duration or intensity that is negative or not finite");
        return;
    }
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
    // The second piece ends at the next separator; any further pieces are ignored.
    size_t end = data.find('|', bar + 1);
    std::string second = data.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
    SlowMo(ParseFloatOrZero(data.substr(0, bar)), ParseFloatOrZero(second));
}

void TimeManager::SlowMo(float intensity) {
    // Reduced motion keeps the clock, the step and the pitch; the timed form still runs its
    // routine, so the guard and whatever waits on game time behave as before, only unstretched.
    if (MotionPreference::Reduced()) return;
    if (!ValidSlowMo(0, intensity)) {
        Logger::LogWarning("SlowMo refused an intensity that is negative or not finite");
        return;
    }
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
