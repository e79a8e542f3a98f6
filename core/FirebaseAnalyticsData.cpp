/*
 * Names the stored analytics settings for a visitor and copies the property pairs into a map.
 */
#include "core/FirebaseAnalyticsData.h"

namespace Vintrel {

void FirebaseAnalyticsData::Fields(Engine::FieldVisitor& f) {
    f("EnableAnalytics", EnableAnalytics);
    f("SessionDurationInMinutes", SessionDurationInMinutes);
    f("UserId", UserId);
    f("userProperties", userProperties);
    f("AnalyticsDebugCommand", AnalyticsDebugCommand);
    f("AnalyticsDisableDebugCommand", AnalyticsDisableDebugCommand);
}

std::map<std::string, std::string>& FirebaseAnalyticsData::GetUserPropertiesDictionary() {
    // A key already in the map keeps its value, so the first of two equal keys wins.
    for (const auto& p : userProperties) userPropertiesDictionary.emplace(p.key, p.value);
    return userPropertiesDictionary;
}

}  // namespace Vintrel
