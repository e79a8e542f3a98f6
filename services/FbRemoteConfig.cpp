#include "services/FbRemoteConfig.h"

#include "engine/platform/TestHooks.h"

namespace Vintrel {

bool FbRemoteConfig::isInitialized = false;
Engine::Event<bool> FbRemoteConfig::OnRemoteConfigInitialized;
FirebaseRemoteConfigData* FbRemoteConfig::configData = nullptr;

namespace {
const bool resetHook = Engine::TestHooks::Add([] {
    FbRemoteConfig::isInitialized = false;
    FbRemoteConfig::OnRemoteConfigInitialized.Reset();
    FbRemoteConfig::configData = nullptr;
});

template <class Pair, class Value>
Value FirstValue(const std::vector<Pair>* pairs, const std::string& key, Value fallback) {
    if (!pairs) return fallback;
    for (const auto& p : *pairs)
        if (p.key == key) return p.value;
    return fallback;
}
}  // namespace

std::string FbRemoteConfig::GetString(const std::string& key) {
    return FirstValue(configData ? &configData->stringValues : nullptr, key, std::string());
}

int FbRemoteConfig::GetInt(const std::string& key) {
    return FirstValue(configData ? &configData->intValues : nullptr, key, 0);
}

float FbRemoteConfig::GetFloat(const std::string& key) {
    return FirstValue(configData ? &configData->floatValues : nullptr, key, 0.0f);
}

bool FbRemoteConfig::GetBool(const std::string& key) {
    return FirstValue(configData ? &configData->boolValues : nullptr, key, false);
}

}  // namespace Vintrel
