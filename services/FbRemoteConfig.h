#pragma once
/// Remote configuration: typed reads by key, and the event raised when the start-up fetch ends.
/// Until the service is wired in, every read is answered from the cached record kept in "fbData".
#include <string>

#include "core/FirebaseRemoteConfigData.h"
#include "engine/events/Event.h"

namespace Vintrel {

class FbRemoteConfig {
public:
    /// True once fetched values have been activated.
    static bool isInitialized;
    /// Raised when the start-up fetch ends: true when fresh values were fetched and activated.
    static Engine::Event<bool> OnRemoteConfigInitialized;
    /// The cached record reads come from; set before anything reads.
    static FirebaseRemoteConfigData* configData;

    /// The value of the first pair with `key`; "", 0, 0 or false when there is none (or no record).
    static std::string GetString(const std::string& key);
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static bool GetBool(const std::string& key);
};

}  // namespace Vintrel
