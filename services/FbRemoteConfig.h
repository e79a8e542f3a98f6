#pragma once
/// Remote configuration: in-app defaults, one fetch and activation per run, the event raised when
/// that attempt ends, and typed reads by key. Until a fetch has succeeded every read is answered
/// from the cached record (kept in "fbData"); after it, reads go to the service and each value
/// read is copied back into the record, so the next run starts from the last values seen.
#include <map>
#include <string>

#include "core/FirebaseRemoteConfigData.h"
#include "engine/events/Event.h"
#include "services/ICloudRemoteConfig.h"

namespace Vintrel {

class FbRemoteConfig {
public:
    /// True once fetched values have been activated.
    static bool isInitialized;
    /// Raised once when the start-up fetch ends: true when fresh values were fetched and activated.
    static Engine::Event<bool> OnRemoteConfigInitialized;
    /// Minimum age, in seconds, of the service's values before a fetch goes to the server.
    static double cacheExpiryTime;
    /// The cached record reads come from; set before anything reads.
    static FirebaseRemoteConfigData* configData;

    /// Registers the defaults (text, integer, float, truth value; a later type wins a shared key),
    /// then fetches.
    static void Init(const std::map<std::string, std::string>& stringValue, const std::map<std::string, int>& intValues,
                     const std::map<std::string, float>& floatValues, const std::map<std::string, bool>& boolValues,
                     double remoteCacheExpirySeconds, FirebaseRemoteConfigData* firebaseRemoteConfig);
    /// Fetches with cacheExpiryTime; the completion activates and raises the event.
    static void FetchDataAsync();

    static std::string GetString(const std::string& key);
    /// A 64-bit service value keeps its low 32 bits.
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static bool GetBool(const std::string& key);

    /// Start and stop listening for real-time updates.
    static void EnableAutoFetch();
    static void DisableAutoFetch();
    static bool AutoFetchEnabled();

private:
    static ICloudRemoteConfig* Service();
    static void OnFetchCompleted();
};

}  // namespace Vintrel
