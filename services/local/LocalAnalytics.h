#pragma once
/// The local analytics service: every call is kept in memory, written to the trace and, while
/// collection is on, appended to a JSON-lines file in the data folder ("analytics.jsonl"). With
/// an uploader plugged in, each new line is also offered to it. Lines not yet delivered wait on
/// disk ("analytics_queue.jsonl"), so a later run sends them; a refused upload is tried again on
/// a timer that backs off. Each line carries the wall-clock time, the session, the installation
/// and the app version.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/ICloudAnalytics.h"
#include "services/local/LocalCloudContext.h"

namespace Vintrel {

class LocalAnalytics : public ICloudAnalytics {
public:
    /// One event as the service received it.
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        /// Single-parameter doubles keep their own type here.
        std::map<std::string, double> doubles;
        bool collected = true;
    };

    LocalAnalytics(LocalCloudContext context, std::string fileName);

    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    void SetSessionTimeoutDuration(int minutes) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override;
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value) override;
    void LogEvent(const std::string& name, const std::string& parameter, double value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void ResetAnalyticsData() override;
    void GetAnalyticsInstanceIdAsync(std::function<void(const TaskResult<std::string>&)> done) override;

    void SetUploader(std::shared_ptr<IAnalyticsUploader> uploader);
    /// Offers the lines not yet delivered to the uploader.
    void Flush();

    bool collectionEnabled = true;
    std::string userId;
    std::map<std::string, std::string> userProperties;
    /// 0 until set: the service's own time-out.
    int sessionTimeoutMinutes = 0;
    std::vector<Event> events;
    int resets = 0;
    /// Lines waiting for the uploader, oldest first; at most MaxUnsent (the local store keeps
    /// every line, so the oldest are dropped from the queue only).
    std::vector<std::string> unsent;
    static constexpr size_t MaxUnsent = 5000;
    static constexpr const char* QueueFile = "analytics_queue.jsonl";
    static constexpr const char* InstallIdFile = "install_id";
    /// Seconds before the first retry of a refused upload; doubled after each refusal up to
    /// MaxRetrySeconds.
    static constexpr float FirstRetrySeconds = 5;
    static constexpr float MaxRetrySeconds = 300;
    /// Random per run and per installation; never drawn from the game's random stream.
    std::string sessionId;
    std::string installId;
    /// Lines in one upload.
    static constexpr size_t MaxBatch = 200;
    /// The next instance-id request fails (or is cancelled) instead.
    bool failInstanceId = false;
    bool cancelInstanceId = false;

private:
    void Record(Engine::Json line);
    void Send(Event event);
    void LoadQueue();
    void RewriteQueue();
    void ScheduleRetry();
    int refusals = 0;
    bool retryScheduled = false;

    LocalCloudContext context;
    std::string fileName;
    std::string instanceId;
    std::shared_ptr<IAnalyticsUploader> uploader;
    bool uploading = false;
    int uploaderGeneration = 0;
    /// Lets a late upload answer see that this service is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vintrel
