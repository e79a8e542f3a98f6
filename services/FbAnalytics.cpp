/*
 * Passes analytics calls on to the installed SDK and writes console lines that show what was asked
 * for. Init opens the gate that events, collection changes and data resets check first; the
 * instance id request does not check it. The service is looked up again on each call, so with no
 * SDK installed the console lines still appear but nothing is sent.
 */
#include "services/FbAnalytics.h"

#include <sstream>

#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/MainThread.h"
#include "services/CloudConsole.h"
#include "services/CloudPrivacy.h"
#include "services/ICloudSdk.h"

namespace Vintrel {

bool FbAnalytics::isInited = false;

namespace {
// The flag is static, so without this hook it would stay true once Init had run.
const bool resetRegistered = Engine::TestHooks::Add([] { FbAnalytics::isInited = false; });

// Formats with the stream's default of six significant digits: 0.5 gives "0.5", where
// std::to_string would give "0.500000", and 1234567 gives "1.23457e+06". Only the console line is
// rounded this way; the service gets the full double.
std::string Decimal(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// The pointer is borrowed from the installed SDK, so it is fetched for each use and not kept.
ICloudAnalytics* FbAnalytics::Service() {
    ICloudSdk* sdk = CloudSdk::Get();
    return sdk ? &sdk->Analytics() : nullptr;
}

void FbAnalytics::Log(const std::string& message, int logType) { CloudConsole(message, logType); }

void FbAnalytics::Init(bool logEnabled, const std::map<std::string, std::string>& userProperties,
                       const std::string& userID, int DurationInMinutes) {
    // Set before the service is looked up, so later events pass the gate and are logged even when
    // no SDK is installed.
    isInited = true;
    ICloudAnalytics* service = Service();
    // Only switches collection off. With logEnabled true the service's current setting is left as
    // it is.
    if (!logEnabled && service) service->SetAnalyticsCollectionEnabled(false);
    for (const auto& [name, value] : userProperties) {
        Log("Setting User Property " + name + "=" + value);
        if (service) service->SetUserProperty(name, value);
    }
    if (!userID.empty()) {
        // The console sees only the length: a 12-character id appears as "<redacted, 12 chars>".
        // The service receives the real id, and an empty one is not sent at all.
        Log("Setting User ID " + CloudPrivacy::Redact(userID));
        if (service) service->SetUserId(userID);
    }
    if (DurationInMinutes > 0) {
        Log("Setting DurationInMinutes " + std::to_string(DurationInMinutes));
        if (service) service->SetSessionTimeoutDuration(DurationInMinutes);
    }
}

void FbAnalytics::LogEvent(const std::string& eventName) {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    Log("Logging firebase event " + eventName);
    if (ICloudAnalytics* service = Service()) service->LogEvent(eventName);
}

void FbAnalytics::LogEvent(const std::string& eventName, const std::string& parameterName,
                           const std::string& parameterValue) {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    Log("Logging firebase event " + eventName + " with parameter " + parameterName + " = " + parameterValue);
    if (ICloudAnalytics* service = Service()) service->LogEvent(eventName, parameterName, parameterValue);
}

void FbAnalytics::LogEvent(const std::string& eventName, const std::string& parameterName, int parameterValue) {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    Log("Logging firebase event " + eventName + " with parameter " + parameterName + " = " +
        std::to_string(parameterValue));
    // Widened to 64 bits, which holds every int value, so the service receives an integer and not
    // text or a double.
    if (ICloudAnalytics* service = Service())
        service->LogEvent(eventName, parameterName, static_cast<int64_t>(parameterValue));
}

void FbAnalytics::LogEvent(const std::string& eventName, const std::string& parameterName, double parameterValue) {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    Log("Logging firebase event " + eventName + " with parameter " + parameterName + " = " + Decimal(parameterValue));
    if (ICloudAnalytics* service = Service()) service->LogEvent(eventName, parameterName, parameterValue);
}

void FbAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    // Only the event name goes to the console here; the parameters themselves are not listed.
    Log("Logging firebase event " + eventName + " with parameters");
    if (ICloudAnalytics* service = Service()) service->LogEvent(eventName, parameters);
}

void FbAnalytics::SetCollectionAllowed(bool allowed) {
    if (!isInited) return;
    Log(std::string("Analytics collection ") + (allowed ? "on" : "off"));
    // Unlike Init, this passes on true as well as false, so it can turn collection back on after
    // Init started with it off.
    if (ICloudAnalytics* service = Service()) service->SetAnalyticsCollectionEnabled(allowed);
}

void FbAnalytics::ResetAnalyticsData() {
    if (!isInited) {
        Log("Firebase not inited");
        return;
    }
    Log("Reset analytics data.");
    if (ICloudAnalytics* service = Service()) service->ResetAnalyticsData();
}

void FbAnalytics::DisplayAnalyticsInstanceId(std::function<void(const TaskResult<std::string>&)> done) {
    ICloudAnalytics* service = Service();
    if (!service) {
        // The initialiser order is status, value, error. On this path done runs before the method
        // returns, so a caller must be ready for the answer inside its own call.
        TaskResult<std::string> none{TaskStatus::Faulted, "", "no cloud SDK"};
        Log("Encounted an error fetching app instance ID " + none.error);
        if (done) done(none);
        return;
    }
    // The closure takes over done, which keeps it alive until the service answers; OnMainThread
    // brings that answer to the game thread.
    service->GetAnalyticsInstanceIdAsync(Engine::OnMainThread<const TaskResult<std::string>&>(
        [done = std::move(done)](const TaskResult<std::string>& task) {
            if (task.status == TaskStatus::Canceled)
                Log("App instance ID fetch was canceled.");
            else if (task.status == TaskStatus::Faulted)
                Log("Encounted an error fetching app instance ID " + task.error);
            else
                Log("App instance ID: " + task.value);
            // Runs for all three outcomes, so the receiver must check the status before it uses
            // the value.
            if (done) done(task);
        }));
}

}  // namespace Vintrel
