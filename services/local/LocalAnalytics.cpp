#include "services/local/LocalAnalytics.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/platform/DataFolder.h"
#include "engine/time/Clock.h"

namespace Vintrel {
namespace {

Engine::Json ParamsJson(const LocalAnalytics::Event& e) {
    Engine::Json params = Engine::Json::object();
    for (const auto& p : e.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    for (const auto& [k, v] : e.doubles) params[k] = v;
    return params;
}

}  // namespace

LocalAnalytics::LocalAnalytics(LocalCloudContext context, std::string fileName)
    : context(std::move(context)), fileName(std::move(fileName)) {
    // Stable per data folder, like an installation's id; never drawn from the game's random stream.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(Engine::DataFolder::PersistentDataPath()));
    instanceId = hex;
}

void LocalAnalytics::Record(Engine::Json line) {
    line["rt"] = Engine::Time().RealTimeSinceStart();
    std::string text = line.dump();
    LocalCloudContext::AppendLine(fileName, line);
    if (uploader) {
        unsent.push_back(std::move(text));
        // A server down for long must not grow the queue without end (nor each retry's post).
        if (unsent.size() > MaxUnsent && !uploading)
            unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(unsent.size() - MaxUnsent));
        Flush();
    }
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled = enabled;
    LocalCloudContext::Trace("analytics", "collection", {{"enabled", enabled}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    userProperties[name] = value;
    LocalCloudContext::Trace("analytics", "user_property", {{"name", name}, {"value", value}});
    if (collectionEnabled) Record({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void LocalAnalytics::SetUserId(const std::string& id) {
    userId = id;
    // The id itself stays in the service's own store, never in the trace.
    LocalCloudContext::Trace("analytics", "user_id");
    if (collectionEnabled) Record({{"kind", "user_id"}, {"id", id}});
}

void LocalAnalytics::SetSessionTimeoutDuration(int minutes) {
    sessionTimeoutMinutes = minutes;
    LocalCloudContext::Trace("analytics", "session_timeout", {{"minutes", minutes}});
}

void LocalAnalytics::Send(Event event) {
    event.collected = collectionEnabled;
    Engine::Json params = ParamsJson(event);
    LocalCloudContext::Trace("analytics", "event",
                             {{"name", event.name}, {"params", params}, {"collected", event.collected}});
    if (event.collected) Record({{"kind", "event"}, {"name", event.name}, {"params", params}});
    events.push_back(std::move(event));
}

void LocalAnalytics::LogEvent(const std::string& name) { Send({name, {}, {}, true}); }

void LocalAnalytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Send({name, {{parameter, value}}, {}, true});
}

void LocalAnalytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    Send({name, {{parameter, value}}, {}, true});
}

void LocalAnalytics::LogEvent(const std::string& name, const std::string& parameter, double value) {
    Send({name, {}, {{parameter, value}}, true});
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    Send({name, parameters, {}, true});
}

void LocalAnalytics::ResetAnalyticsData() {
    ++resets;
    userId.clear();
    userProperties.clear();
    LocalCloudContext::Trace("analytics", "reset");
    Record({{"kind", "reset"}});
}

void LocalAnalytics::GetAnalyticsInstanceIdAsync(std::function<void(const TaskResult<std::string>&)> done) {
    TaskResult<std::string> result{TaskStatus::Completed, instanceId, ""};
    if (cancelInstanceId) result = {TaskStatus::Canceled, "", ""};
    if (failInstanceId) result = {TaskStatus::Faulted, "", "analytics instance id unavailable"};
    context.post(0, [this, done = std::move(done), result] {
        if (done) context.Call([done, result] { done(result); });
    });
}

void LocalAnalytics::SetUploader(std::shared_ptr<IAnalyticsUploader> u) {
    uploader = std::move(u);
    // A batch the old uploader still holds is offered to the new one; its late answer is ignored.
    ++uploaderGeneration;
    uploading = false;
    Flush();
}

void LocalAnalytics::Flush() {
    if (!uploader || uploading || unsent.empty()) return;
    uploading = true;
    std::vector<std::string> batch(unsent.begin(),
                                   unsent.begin() + static_cast<std::ptrdiff_t>(std::min(unsent.size(), MaxBatch)));
    std::weak_ptr<bool> self = alive;
    uploader->Upload(batch, [this, size = batch.size(), self, generation = uploaderGeneration](bool delivered) {
        if (self.expired() || generation != uploaderGeneration) return;
        uploading = false;
        LocalCloudContext::Trace("analytics", "upload", {{"lines", size}, {"delivered", delivered}});
        if (!delivered) return;  // kept for the next batch, not retried at once against a failing server
        unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(size));
        Flush();  // records made during the upload
    });
}

}  // namespace Vintrel
