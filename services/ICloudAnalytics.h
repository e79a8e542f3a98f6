#pragma once
/// What the game needs from the cloud analytics service. An uploader (IAnalyticsUploader) is how
/// a local service hands its recorded events to a transport.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "services/CloudTask.h"

namespace Vintrel {

/// One event parameter: a name with an integer or a text value.
struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, std::string> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

class ICloudAnalytics {
public:
    virtual ~ICloudAnalytics() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetSessionTimeoutDuration(int minutes) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, int64_t value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, double value) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void ResetAnalyticsData() = 0;
    /// Completes on the game thread with the app instance id.
    virtual void GetAnalyticsInstanceIdAsync(std::function<void(const TaskResult<std::string>&)> done) = 0;
};

/// Sends recorded analytics records (one JSON object per line) somewhere. `done(true)` means they
/// were delivered; on false they are offered again with the next batch.
class IAnalyticsUploader {
public:
    virtual ~IAnalyticsUploader() = default;
    virtual void Upload(const std::vector<std::string>& lines, std::function<void(bool delivered)> done) = 0;
};

}  // namespace Vintrel
