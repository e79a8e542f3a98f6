/*
 * Records analytics calls in memory and in local files, and delivers them to an uploader in
 * batches. Calls that log events or set user data write a trace row and pass a line to Record,
 * which stamps it, appends it to the local store and, with an uploader set, to the unsent queue in
 * memory and on disk. Flush sends the front of that queue, one batch at a time: delivery removes
 * it and starts the next, refusal arms a timer through ScheduleRetry. The alive token and
 * uploaderGeneration let late answers be recognised and ignored.
 */
#include "services/local/LocalAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "app/GameVersion.h"
#include "engine/core/JsonReader.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"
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

namespace {
std::string RandomHex() {
    std::random_device device;
    char hex[17];
    // Two 32-bit draws, each padded to eight digits (42 becomes 0000002a), fill exactly 16
    // characters, the length the constructor checks in a stored id.
    std::snprintf(hex, sizeof hex, "%08x%08x", device(), device());
    return hex;
}

/// One line appended in one write, so a crash never leaves half a line behind a whole one.
void AppendRaw(const std::string& path, const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // The line is then missing on disk only: it is still in unsent, and the next RewriteQueue
    // writes it.
    if (fd < 0) return;
    std::string bytes = line + "\n";
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    (void)n;  // a short write leaves a line the reader skips
    ::close(fd);
}
}  // namespace

LocalAnalytics::LocalAnalytics(LocalCloudContext context, std::string fileName)
    : context(std::move(context)), fileName(std::move(fileName)) {
    // Stable per data folder, like an installation's id; never drawn from the game's random stream.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(Engine::DataFolder::PersistentDataPath()));
    instanceId = hex;
    sessionId = RandomHex();
    std::string idPath = LocalCloudContext::PathOf(InstallIdFile), stored;
    if (Engine::SafeFile::ReadAll(idPath, stored, nullptr, 64) && stored.size() == 16) {
        installId = stored;
    } else {
        installId = RandomHex();
        Engine::SafeFile::WriteAtomically(idPath, installId);
    }
    LoadQueue();
}

void LocalAnalytics::LoadQueue() {
    std::string text;
    if (!Engine::SafeFile::ReadAll(LocalCloudContext::PathOf(QueueFile), text, nullptr, size_t{8} << 20)) return;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (Engine::ParseJson(line, nullptr, {.maxBytes = 64 * 1024}))
            unsent.push_back(line);  // torn lines are skipped
    // Drops from the front, the oldest: 5200 lines read lose the first 200. The file itself keeps
    // them until the next RewriteQueue.
    if (unsent.size() > MaxUnsent)
        unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(unsent.size() - MaxUnsent));
}

void LocalAnalytics::RewriteQueue() {
    std::string bytes;
    for (const auto& line : unsent) bytes += line + "\n";
    Engine::SafeFile::WriteAtomically(LocalCloudContext::PathOf(QueueFile), bytes);
}

void LocalAnalytics::Record(Engine::Json line) {
    line["rt"] = Engine::Time().RealTimeSinceStart();
    // The server's view: when, which run, which installation, which version. Not in the trace.
    line["ts"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    line["session"] = sessionId;
    line["install"] = installId;
    line["app"] = ApplicationVersion();
    std::string text = line.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    LocalCloudContext::AppendLine(fileName, line);
    if (uploader) {
        unsent.push_back(text);
        // A server down for long must not grow the queue without end (nor each retry's post).
        if (unsent.size() > MaxUnsent && !uploading) {
            // Done only between uploads, because an answer removes lines from the front by count
            // and those must still be its batch. The rewrite already includes the new line, so
            // only the other branch appends it.
            unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(unsent.size() - MaxUnsent));
            RewriteQueue();
        } else {
            // On disk before Flush, so the line outlives a crash during the upload.
            AppendRaw(LocalCloudContext::PathOf(QueueFile), text);
        }
        Flush();
    }
}

void LocalAnalytics::ScheduleRetry() {
    // One timer at a time; a refusal that comes while it waits does not move it.
    if (retryScheduled || !context.post) return;
    retryScheduled = true;
    float seconds = FirstRetrySeconds;
    // The first refusal waits 5 seconds, the second 10, the sixth 160; the seventh would be 320
    // and is cut to 300.
    for (int k = 1; k < refusals && seconds < MaxRetrySeconds; ++k) seconds *= 2;
    seconds = std::min(seconds, MaxRetrySeconds);
    std::weak_ptr<bool> self = alive;
    context.post(seconds, [this, self] {
        // Checked before any member is touched, as the service may be gone by then.
        if (self.expired()) return;
        retryScheduled = false;
        Flush();
    });
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled = enabled;
    LocalCloudContext::Trace("analytics", "collection", {{"enabled", enabled}});
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    userProperties[name] = value;
    // The value may come from outside (a remote value, a device setting): its length only.
    LocalCloudContext::Trace("analytics", "user_property", {{"name", name}, {"length", value.size()}});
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
    // Overrides the flag LogEvent passed. An event made while collection is off is still traced
    // and kept in events, but not recorded.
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
    // A double goes into the separate map because AnalyticsParameter holds only integers and
    // strings.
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
    // The result is settled at the call, and failure wins over cancellation when both flags are
    // set. Posting it keeps done from running inside this call.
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
    // Otherwise Flush would go on waiting for the ignored answer.
    uploading = false;
    // Lines loaded from an earlier run can go out from here on; with a null uploader Flush does
    // nothing.
    Flush();
}

void LocalAnalytics::Flush() {
    if (!uploader || uploading || unsent.empty()) return;
    // Set before Upload in case it answers at once; set afterwards, it would stay true and block
    // later batches.
    uploading = true;
    std::vector<std::string> batch(unsent.begin(),
                                   unsent.begin() + static_cast<std::ptrdiff_t>(std::min(unsent.size(), MaxBatch)));
    std::weak_ptr<bool> self = alive;
    uploader->Upload(batch, [this, size = batch.size(), self, generation = uploaderGeneration](bool delivered) {
        // The expired test must come first, since uploaderGeneration is a member of an object that
        // may be gone.
        if (self.expired() || generation != uploaderGeneration) return;
        uploading = false;
        LocalCloudContext::Trace("analytics", "upload", {{"lines", size}, {"delivered", delivered}});
        if (!delivered) {
            // Kept for the next batch, not retried at once against a failing server.
            ++refusals;
            ScheduleRetry();
            return;
        }
        refusals = 0;
        // Records added during the upload sit behind the batch, so the first lines are the
        // delivered ones: 230 queued with 200 sent leaves 30.
        unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(std::min(size, unsent.size())));
        // Brings the file in line with memory; otherwise a later run would send the delivered
        // lines again.
        RewriteQueue();
        Flush();  // records made during the upload
    });
}

}  // namespace Vintrel
