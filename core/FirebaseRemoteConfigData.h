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

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
