#pragma once
/// Analytics settings of the cloud services, part of the cached cloud record.
#include <map>
#include <string>
#include <vector>

#include "core/MyStringPairs.h"

namespace Vintrel {

struct FirebaseAnalyticsData {
    bool EnableAnalytics = true;
    int SessionDurationInMinutes = -1;  // 0 or less keeps the service's own time-out
    std::string UserId;
    std::vector<MyStringStringPair> userProperties;
    // Developer notes for the editor; nothing reads them at run time.
    std::string AnalyticsDebugCommand = "adb shell setprop debug.firebase.analytics.app com.vintrel.cragline";
    std::string AnalyticsDisableDebugCommand = "adb shell setprop debug.firebase.analytics.app .none.";

    /// Run-time copy of userProperties; not stored.
    std::map<std::string, std::string> userPropertiesDictionary;

    /// Adds every pair of userProperties to the run-time map and returns it (once per run).
    std::map<std::string, std::string>& GetUserPropertiesDictionary();

    void Fields(Engine::FieldVisitor& f);
};

}  // namespace Vintrel
