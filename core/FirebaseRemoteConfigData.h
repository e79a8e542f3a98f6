#pragma once
/// Remote-configuration defaults and the last fetched values, part of the cached cloud record.
#include <map>
#include <string>
#include <vector>

#include "core/MyStringPairs.h"

namespace Vintrel {

struct FirebaseRemoteConfigData {
    int cacheExpirationInMinutes = 0;
    bool EnableRealTimeUpdates = false;
    std::vector<MyStringStringPair> stringValues;
    std::vector<MyStringIntPair> intValues;
    std::vector<MyStringFloatPair> floatValues;
    std::vector<MyStringBoolPair> boolValues;

    // Run-time copies of the four arrays; not stored.
    std::map<std::string, std::string> stringValuesDictionary;
    std::map<std::string, int> intValuesDictionary;
    std::map<std::string, float> floatValuesDictionary;
    std::map<std::string, bool> boolValuesDictionary;

    /// Adds every pair of the array to its run-time map and returns the map (once per run).
    std::map<std::string, std::string>& GetStringValuesDictionary();
    std::map<std::string, int>& GetIntValuesDictionary();
    std::map<std::string, float>& GetFloatValuesDictionary();
    std::map<std::string, bool>& GetBoolValuesDictionary();

    /// The value of the first pair with `key`; "", 0, 0 or false when there is none.
    std::string GetStringValue(const std::string& key) const;
    int GetIntValue(const std::string& key) const;
    float GetFloatValue(const std::string& key) const;
    bool GetBoolValue(const std::string& key) const;

    /// Overwrites the first pair with `key`; without one nothing changes (no pair is added).
    void SetStringValue(const std::string& key, const std::string& value);
    void SetIntValue(const std::string& key, int value);
    void SetFloatValue(const std::string& key, float value);
    void SetBoolValue(const std::string& key, bool value);

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
