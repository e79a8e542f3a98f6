#include "core/MotionPreference.h"

#include "engine/platform/Prefs.h"

namespace Vintrel::MotionPreference {

namespace {
constexpr const char* Key = "ReducedMotion";
// SDL 2.26 exposes no accessibility setting for motion; a platform bridge may report one here.
bool SystemPrefersReducedMotion() { return false; }
}  // namespace

bool Reduced() {
    if (!Engine::Prefs::HasKey(Key)) return SystemPrefersReducedMotion();
    return Engine::Prefs::GetInt(Key, 0) != 0;
}

void SetReduced(bool reduced) { Engine::Prefs::SetInt(Key, reduced ? 1 : 0); }

}  // namespace Vintrel::MotionPreference
