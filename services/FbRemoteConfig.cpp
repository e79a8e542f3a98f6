/*
 * Runs the remote configuration start-up as a chain of completions and answers typed reads. Init
 * registers the defaults, their completion starts the fetch, and the fetch's completion either
 * activates the values or reports failure through the event. Only activation sets isInitialized,
 * the flag that moves reads from the cached record to the service. Each step looks up the service
 * again and ends the chain, without raising the event, if there is none.
 */
#include "services/FbRemoteConfig.h"

#include <cstdint>

#include "engine/platform/TestHooks.h"
#include "engine/time/MainThread.h"
#include "services/ICloudSdk.h"

namespace Vintrel {

bool FbRemoteConfig::isInitialized = false;
Engine::Event<bool> FbRemoteConfig::OnRemoteConfigInitialized;
double FbRemoteConfig::cacheExpiryTime = 0;
FirebaseRemoteConfigData* FbRemoteConfig::configData = nullptr;

namespace {
// Built on first use, so it can be reached safely while other statics are still being initialised.
Engine::Connection& updateConnection() {
    static Engine::Connection c;
    return c;
}

const bool resetHook = Engine::TestHooks::Add([] {
    FbRemoteConfig::isInitialized = false;
    FbRemoteConfig::OnRemoteConfigInitialized.Reset();
    FbRemoteConfig::cacheExpiryTime = 0;
    FbRemoteConfig::configData = nullptr;
    updateConnection().Disconnect();
});
}  // namespace

ICloudRemoteConfig* FbRemoteConfig::Service() {
    ICloudSdk* sdk = CloudSdk::Get();
    return sdk ? &sdk->RemoteConfig() : nullptr;
}

void FbRemoteConfig::Init(const std::map<std::string, std::string>& stringValue,
                          const std::map<std::string, int>& intValues, const std::map<std::string, float>& floatValues,
                          const std::map<std::string, bool>& boolValues, double remoteCacheExpirySeconds,
                          FirebaseRemoteConfigData* firebaseRemoteConfig) {
    // The record and the expiry are stored before the service check, so reads are answered from
    // the record even when no SDK is installed.
    configData = firebaseRemoteConfig;
    cacheExpiryTime = remoteCacheExpirySeconds;
    // All four types share one map, so the order of the loops decides a clash: a key present in
    // both intValues and boolValues ends up as a truth value.
    std::map<std::string, RemoteDefault> defaults;
    for (const auto& [k, v] : stringValue) defaults[k] = v;
    for (const auto& [k, v] : intValues) defaults[k] = static_cast<int64_t>(v);
    for (const auto& [k, v] : floatValues) defaults[k] = static_cast<double>(v);
    for (const auto& [k, v] : boolValues) defaults[k] = v;
    ICloudRemoteConfig* service = Service();
    if (!service) return;
    // The fetch starts from this completion so that it cannot overtake the defaults. The status is
    // ignored: a fetch follows even if setting the defaults failed.
    service->SetDefaultsAsync(defaults, Engine::OnMainThread<TaskStatus>([](TaskStatus) { FetchDataAsync(); }));
}

void FbRemoteConfig::FetchDataAsync() {
    ICloudRemoteConfig* service = Service();
    if (!service) return;
    // The task's own outcome is not used: the decision rests on the service's last-fetch status.
    service->FetchAsync(cacheExpiryTime, Engine::OnMainThread<TaskStatus>([](TaskStatus) { OnFetchCompleted(); }));
}

void FbRemoteConfig::OnFetchCompleted() {
    ICloudRemoteConfig* service = Service();
    if (!service) return;
    switch (service->Info().LastFetchStatus) {
        case FetchStatus::Success:
            service->ActivateAsync(Engine::OnMainThread<TaskStatus, bool>([](TaskStatus, bool) {
                // Set before the event is raised, so a handler that reads a value straight away is
                // already answered by the service.
                isInitialized = true;
                OnRemoteConfigInitialized.Emit(true);
            }));
            break;
        case FetchStatus::Failure:  // throttled fetches end here too
        case FetchStatus::Pending:
            // isInitialized is left untouched, so after a failed first attempt reads go on coming
            // from the cached record.
            OnRemoteConfigInitialized.Emit(false);
            break;
    }
}

// The four getters share this pattern. A service read needs both an activated fetch and an SDK;
// otherwise the record answers, and with no record the result is an empty string, 0 or false. A
// service read also writes to the record, so a getter changes state.
std::string FbRemoteConfig::GetString(const std::string& key) {
    ICloudRemoteConfig* service = Service();
    if (!isInitialized || !service) return configData ? configData->GetStringValue(key) : std::string();
    std::string value = service->GetValue(key).StringValue();
    if (configData) configData->SetStringValue(key, value);
    return value;
}

int FbRemoteConfig::GetInt(const std::string& key) {
    ICloudRemoteConfig* service = Service();
    if (!isInitialized || !service) return configData ? configData->GetIntValue(key) : 0;
    // Going through uint32_t drops the upper 32 bits instead of clamping: 4294967301 (2^32 + 5)
    // reads as 5, and 4294967295 reads as -1.
    auto value = static_cast<int32_t>(static_cast<uint32_t>(service->GetValue(key).LongValue()));
    if (configData) configData->SetIntValue(key, value);
    return value;
}

float FbRemoteConfig::GetFloat(const std::string& key) {
    ICloudRemoteConfig* service = Service();
    if (!isInitialized || !service) return configData ? configData->GetFloatValue(key) : 0.0f;
    // The value is narrowed to float before it is stored, so the record holds exactly what the
    // caller receives.
    auto value = static_cast<float>(service->GetValue(key).DoubleValue());
    if (configData) configData->SetFloatValue(key, value);
    return value;
}

bool FbRemoteConfig::GetBool(const std::string& key) {
    ICloudRemoteConfig* service = Service();
    if (!isInitialized || !service) return configData ? configData->GetBoolValue(key) : false;
    bool value = service->GetValue(key).BooleanValue();
    if (configData) configData->SetBoolValue(key, value);
    return value;
}

void FbRemoteConfig::EnableAutoFetch() {
    ICloudRemoteConfig* service = Service();
    // Keeps to a single listener: a second call while connected changes nothing, so an update is
    // not activated twice.
    if (!service || updateConnection().Connected()) return;
    updateConnection() =
        service->OnConfigUpdate().Subscribe(Engine::OnMainThread<const ConfigUpdate&>([](const ConfigUpdate& update) {
            if (update.error) return;  // an update that reports an error is ignored
            // Activates the new values without raising OnRemoteConfigInitialized or changing
            // isInitialized. Code that holds on to a value it read earlier has to read it again to
            // see the update.
            if (ICloudRemoteConfig* s = Service()) s->ActivateAsync([](TaskStatus, bool) {});
        }));
}

// Stops only the listening; values already activated stay in use.
void FbRemoteConfig::DisableAutoFetch() { updateConnection().Disconnect(); }

bool FbRemoteConfig::AutoFetchEnabled() { return updateConnection().Connected(); }

}  // namespace Vintrel
