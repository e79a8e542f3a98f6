/*
 * Chooses an SDK, installs it, has it check its dependencies, and starts the services from the
 * completion of that check. Init therefore only begins the work, and firebaseInitialized tells
 * when the services have been started. If no SDK is found or the check fails, an error is written
 * and the flag stays as it was, while remote configuration reads still come from the cached
 * record.
 */
#include "services/FirebaseManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/MainThread.h"
#include "services/FbAnalytics.h"
#include "services/FbNotifications.h"
#include "services/FbRemoteConfig.h"
#include "services/local/LocalCloudSdk.h"

namespace Vintrel {

bool FirebaseManager::firebaseInitialized = false;
bool FirebaseManager::inEditor = false;

namespace {
const Engine::Registrar<FirebaseManager> registrar("FirebaseManager");
const bool resetHook = Engine::TestHooks::Add([] {
    FirebaseManager::firebaseInitialized = false;
    FirebaseManager::inEditor = false;
});
constexpr const char* PushTopic = "HS";
}  // namespace

void FirebaseManager::Fields(Engine::FieldVisitor& f) {
    // Only these two fields are visited; the record and the SDK override arrive at run time
    // through Init and SetSdk.
    f("isTesting", isTesting);
    f("localSdk", localSdk);
}

void FirebaseManager::Log(const std::string& message) { Engine::Console::Log(message); }

// The record is kept by address, here and in FbRemoteConfig, so it must outlive both uses.
void FirebaseManager::Init(FirebaseData& data) {
    // Remote values can be read from the cache even if the services never start.
    FbRemoteConfig::configData = &data.firebaseRemoteConfigData;
    // Leaves before firebaseData is set or an SDK is installed, so in the editor only the cached
    // reads work unless isTesting is on.
    if (inEditor && !isTesting) return;
    firebaseData = &data;
    // An SDK given through SetSdk wins; the local one is asked only when there is none.
    std::shared_ptr<ICloudSdk> sdk = sdkOverride;
    if (!sdk)
        if (LocalCloudSdk* local = localSdk.Get()) sdk = local->Services();
    if (!sdk) {
        Engine::Console::Error("Could not resolve all Firebase dependencies: " +
                               DependencyStatusName(DependencyStatus::UnavailableMissing));
        return;
    }
    // Must come before the services start, because the wrappers find their SDK through
    // CloudSdk::Get. It stays installed even if the check then fails.
    CloudSdk::Install(sdk);
    // The answer may come after this component has been destroyed, so the callback holds a Ref and
    // tests it instead of capturing a raw this.
    Engine::Ref<FirebaseManager> self = this;
    sdk->App().CheckAndFixDependenciesAsync(Engine::OnMainThread<DependencyStatus>([self](DependencyStatus status) {
        FirebaseManager* manager = self.Get();
        if (!manager) return;
        manager->dependencyStatus = status;
        if (status == DependencyStatus::Available)
            manager->InitializeFirebase();
        else
            Engine::Console::Error("Could not resolve all Firebase dependencies: " + DependencyStatusName(status));
    }));
}

void FirebaseManager::InitializeFirebase() {
    Log("FireBase initialized");
    firebaseInitialized = true;
    FirebaseAnalyticsData& analytics = firebaseData->firebaseAnalyticsData;
    // Both flags must be true: a record that enables analytics still starts with collection off
    // when the player has said no.
    FbAnalytics::Init(analytics.EnableAnalytics && analyticsAllowed, analytics.GetUserPropertiesDictionary(),
                      analytics.UserId, analytics.SessionDurationInMinutes);
    FirebaseRemoteConfigData& rc = firebaseData->firebaseRemoteConfigData;
    // The record holds minutes and FbRemoteConfig expects seconds, so 30 becomes 1800. The same
    // record supplies the defaults and serves as the cache.
    FbRemoteConfig::Init(rc.GetStringValuesDictionary(), rc.GetIntValuesDictionary(), rc.GetFloatValuesDictionary(),
                         rc.GetBoolValuesDictionary(), rc.cacheExpirationInMinutes * 60.0, &rc);
    // Attached as soon as Init returns, without waiting for the first fetch to end.
    if (rc.EnableRealTimeUpdates) FbRemoteConfig::EnableAutoFetch();
    FbNotifications::Init(PushTopic);
    FbNotifications::RequestPermission();
}

void FirebaseManager::OnDestroy() {
    // The listener's connection is static and would outlast this component if it were not
    // disconnected here.
    if (firebaseInitialized) FbRemoteConfig::DisableAutoFetch();
}

}  // namespace Vintrel
