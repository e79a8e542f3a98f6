#include "world/Vibration.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/TestHooks.h"

namespace Vintrel {

bool Vibration::canVibrate = true;

namespace {
const bool resetHook = Engine::TestHooks::Add([] { Vibration::canVibrate = true; });
constexpr long DefaultMilliseconds = 400;  // a phone's plain "vibrate" buzz
}  // namespace

void Vibration::Vibrate() { Vibrate(DefaultMilliseconds); }

void Vibration::Vibrate(long milliseconds) {
    if (canVibrate) Engine::Haptics::Rumble(static_cast<int>(milliseconds));
}

void Vibration::Vibrate(const std::vector<long>& pattern, int /*repeat*/) {
    if (!canVibrate) return;
    // A rumble device takes one burst: the pattern's total "on" time.
    long on = 0;
    for (size_t i = 1; i < pattern.size(); i += 2) on += pattern[i];
    if (on > 0) Engine::Haptics::Rumble(static_cast<int>(on));
}

bool Vibration::HasVibrator() { return Engine::Haptics::Available(); }
void Vibration::Cancel() { Engine::Haptics::Stop(); }

bool Vibration::isAndroid() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

}  // namespace Vintrel
