/*
 * Keeps remote values as four typed lists of pairs, with shared helpers for filling a map, reading
 * and overwriting. The typed methods only pick the list and the fallback. Reads and writes use the
 * lists, so a map filled earlier does not follow a later Set.
 */
#include "core/FirebaseRemoteConfigData.h"

namespace Vintrel {
namespace {

// Adds to what the map already holds instead of rebuilding it, so entries from an earlier call
// stay as they are.
template <class Pair, class Map>
Map& Fill(const std::vector<Pair>& pairs, Map& map) {
    for (const auto& p : pairs) map.emplace(p.key, p.value);  // keys are unique; the first pair wins
    return map;
}

// Scans in list order. The fallback fixes the result type, which is why the string getter passes a
// std::string and not a literal.
template <class Pair, class Value>
Value First(const std::vector<Pair>& pairs, const std::string& key, Value fallback) {
    for (const auto& p : pairs)
        if (p.key == key) return p.value;
    return fallback;
}

// Stops at the first match, the same pair First reads, so a Get after a Set sees the new value
// even when a key is repeated.
template <class Pair, class Value>
void Overwrite(std::vector<Pair>& pairs, const std::string& key, const Value& value) {
    for (auto& p : pairs)
        if (p.key == key) {
            p.value = value;
            return;
        }
}

}  // namespace

void FirebaseRemoteConfigData::Fields(Engine::FieldVisitor& f) {
    f("cacheExpirationInMinutes", cacheExpirationInMinutes);
    f("EnableRealTimeUpdates", EnableRealTimeUpdates);
    f("stringValues", stringValues);
    f("intValues", intValues);
    f("floatValues", floatValues);
    f("boolValues", boolValues);
}

std::map<std::string, std::string>& FirebaseRemoteConfigData::GetStringValuesDictionary() {
    return Fill(stringValues, stringValuesDictionary);
}
std::map<std::string, int>& FirebaseRemoteConfigData::GetIntValuesDictionary() {
    return Fill(intValues, intValuesDictionary);
}
std::map<std::string, float>& FirebaseRemoteConfigData::GetFloatValuesDictionary() {
    return Fill(floatValues, floatValuesDictionary);
}
std::map<std::string, bool>& FirebaseRemoteConfigData::GetBoolValuesDictionary() {
    return Fill(boolValues, boolValuesDictionary);
}

// A missing key and a stored empty string look the same to the caller.
std::string FirebaseRemoteConfigData::GetStringValue(const std::string& key) const {
    return First(stringValues, key, std::string());
}
int FirebaseRemoteConfigData::GetIntValue(const std::string& key) const { return First(intValues, key, 0); }
float FirebaseRemoteConfigData::GetFloatValue(const std::string& key) const { return First(floatValues, key, 0.0f); }
bool FirebaseRemoteConfigData::GetBoolValue(const std::string& key) const { return First(boolValues, key, false); }

void FirebaseRemoteConfigData::SetStringValue(const std::string& key, const std::string& value) {
    Overwrite(stringValues, key, value);
}
void FirebaseRemoteConfigData::SetIntValue(const std::string& key, int value) { Overwrite(intValues, key, value); }
void FirebaseRemoteConfigData::SetFloatValue(const std::string& key, float value) {
    Overwrite(floatValues, key, value);
}
void FirebaseRemoteConfigData::SetBoolValue(const std::string& key, bool value) { Overwrite(boolValues, key, value); }

}  // namespace Vintrel
