/*
 * Keeps the two consent answers in the preferences as 1 or 0 and signals a change through one
 * shared event.
 */
#include "core/PrivacyConsent.h"

#include "engine/platform/Prefs.h"
#include "engine/platform/TestHooks.h"

namespace Vintrel::PrivacyConsent {

namespace {
constexpr const char* AdsKey = "ConsentPersonalisedAds";
constexpr const char* AnalyticsKey = "ConsentAnalytics";
// The event is built on first use, so it exists even for callers running during static
// initialisation.
Engine::Event<>& Changed() {
    static Engine::Event<> event;
    return event;
}
const bool resetHook = Engine::TestHooks::Add([] { Changed().Reset(); });
}  // namespace

// A stored no still counts as an answer, so this tests for the keys and not their values.
bool Asked() { return Engine::Prefs::HasKey(AdsKey) && Engine::Prefs::HasKey(AnalyticsKey); }
bool PersonalisedAds() { return Engine::Prefs::GetInt(AdsKey, 0) != 0; }
bool Analytics() { return Engine::Prefs::GetInt(AnalyticsKey, 0) != 0; }

void Set(bool personalisedAds, bool analytics) {
    Engine::Prefs::SetInt(AdsKey, personalisedAds ? 1 : 0);
    Engine::Prefs::SetInt(AnalyticsKey, analytics ? 1 : 0);
    // Emitted after both writes, so listeners read the new pair.
    Changed().Emit();
}

Engine::Event<>& OnChanged() { return Changed(); }

}  // namespace Vintrel::PrivacyConsent
