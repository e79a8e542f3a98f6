#pragma once
/// The analytics wrapper. The service start-up calls Init once; until then every event is dropped
/// with the line "Firebase not inited". Game code reaches it only through the Logger.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/ICloudAnalytics.h"

namespace Vintrel {

class FbAnalytics {
public:
    using Parameter = AnalyticsParameter;

    /// True from the moment Init starts.
    static bool isInited;

    /// Configures the installed SDK's analytics: collection, user properties, user id and
    /// session time-out (0 or less keeps the service's own).
    static void Init(bool logEnabled, const std::map<std::string, std::string>& userProperties,
                     const std::string& userID, int DurationInMinutes);

    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const std::string& parameterName,
                         const std::string& parameterValue);
    static void LogEvent(const std::string& eventName, const std::string& parameterName, int parameterValue);
    static void LogEvent(const std::string& eventName, const std::string& parameterName, double parameterValue);
    /// The logger's form: a list of parameters (possibly empty).
    static void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    /// Switches collection on or off after start-up (the player's privacy answer changed);
    /// nothing before Init, which takes the answer itself.
    static void SetCollectionAllowed(bool allowed);

    static void ResetAnalyticsData();
    /// Asks for the app instance id and logs it; `done` (optional) gets the finished task.
    static void DisplayAnalyticsInstanceId(std::function<void(const TaskResult<std::string>&)> done = nullptr);

    /// Console line: 2 error, 1 warning, anything else information.
    static void Log(const std::string& message, int logType = 0);

private:
    static ICloudAnalytics* Service();
};

}  // namespace Vintrel
