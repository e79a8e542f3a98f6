/*
 * Keeps remote values in three layers: defaults, fetched and active. FetchAsync fills the fetched
 * layer from a replaceable source, ActivateAsync moves it into the active one, and GetValue reads
 * active first, then defaults. PushUpdate stages values in the fetched layer too, so they stay out
 * of sight until activation. The shared `info` holds the last status, the fetch time and the
 * throttle end, which decide whether a later fetch reaches the source at all.
 */
#include "services/local/LocalRemoteConfig.h"

#include <sstream>

#include "engine/core/JsonReader.h"
#include "engine/platform/SafeFile.h"
#include "engine/time/Clock.h"

namespace Vintrel {
namespace {

std::string DefaultText(const RemoteDefault& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // Stream formatting keeps six significant digits: 2.0 becomes "2" and 0.1234567 becomes
    // "0.123457".
    std::ostringstream out;
    out << std::get<double>(v);
    return out.str();
}

std::string ServerText(const Engine::Json& v) {
    // Returned as it is, since a dump would add quotes and escapes to the text.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();  // numbers, and objects such as "ads_data" given inline
}

const char* ReasonName(FetchFailureReason r) {
    switch (r) {
        case FetchFailureReason::Throttled:
            return "throttled";
        case FetchFailureReason::Error:
            return "error";
        default:
            return "invalid";
    }
}

}  // namespace

FileRemoteConfigSource::FileRemoteConfigSource(LocalCloudContext context, std::string fileName, float seconds)
    : context(std::move(context)), fileName(std::move(fileName)), seconds(seconds) {}

void FileRemoteConfigSource::Fetch(std::function<void(const RemoteFetchResult&)> done) {
    std::string path = LocalCloudContext::PathOf(fileName);
    // Captures the path and the callback but not `this`, so a waiting fetch survives its source
    // being replaced. The file is read when the delay ends, so edits made meanwhile count.
    context.post(seconds, [path, done = std::move(done)] {
        RemoteFetchResult result;
        std::string text;
        if (!Engine::SafeFile::ReadAll(path, text, nullptr, RemoteFetchResult::MaxAnswerBytes)) {
            result.error = "The server could not be reached.";
        } else {
            // Bounded: each value is dumped back to text, and a dump recurses.
            std::optional<Engine::Json> json =
                Engine::ParseJson(text, nullptr, {.maxBytes = RemoteFetchResult::MaxAnswerBytes});
            if (!json || !json->is_object()) {
                result.error = "The server's answer could not be read.";
            } else {
                result.ok = true;
                for (auto& [k, v] : json->items()) result.values[k] = ServerText(v);
            }
        }
        // Called directly; the remote config's own continuation moves the game's callback through
        // the context.
        done(result);
    });
}

LocalRemoteConfig::LocalRemoteConfig(LocalCloudContext context, std::shared_ptr<IRemoteConfigSource> source)
    : context(std::move(context)), source(std::move(source)) {}

void LocalRemoteConfig::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& d,
                                         std::function<void(TaskStatus)> done) {
    // Merges: a later call overwrites the keys it names and leaves other defaults alone.
    for (const auto& [k, v] : d) defaults[k] = DefaultText(v);
    LocalCloudContext::Trace("remote_config", "defaults", {{"keys", d.size()}});
    context.post(0, [this, done = std::move(done)] {
        if (done) context.Call([done] { done(TaskStatus::Completed); });
    });
}

// The order of the checks matters: cache, throttling, configured outcome, then the source. Fresh
// cached values therefore succeed even during a throttle window.
void LocalRemoteConfig::FetchAsync(double cacheExpirySeconds, std::function<void(TaskStatus)> done) {
    double now = Engine::Time().RealTimeSinceStart();
    // Reads `info` when it runs, so each path below sets the status and reason before queuing or
    // calling it.
    auto finish = [this, done](TaskStatus status) {
        Engine::Json fields = {{"status", info.LastFetchStatus == FetchStatus::Success   ? "success"
                                          : info.LastFetchStatus == FetchStatus::Failure ? "failure"
                                                                                         : "pending"}};
        if (info.LastFetchStatus == FetchStatus::Failure) fields["reason"] = ReasonName(info.LastFetchFailureReason);
        LocalCloudContext::Trace("remote_config", "fetch", fields);
        if (done) context.Call([done, status] { done(status); });
    };
    // Values younger than the expiry are served from the service's cache.
    if (info.FetchTime >= 0 && now - info.FetchTime < cacheExpirySeconds) {
        info.LastFetchStatus = FetchStatus::Success;
        context.post(0, [finish] { finish(TaskStatus::Completed); });
        return;
    }
    if (now < info.ThrottledEndTime || outcome == Outcome::Throttled) {
        info.LastFetchStatus = FetchStatus::Failure;
        info.LastFetchFailureReason = FetchFailureReason::Throttled;
        // Opens a window only when none is running: a first refusal at 10 sets the end to 70, and
        // a retry at 30 does not extend it. The window holds even if the configured outcome
        // changes meanwhile.
        if (info.ThrottledEndTime <= now) info.ThrottledEndTime = now + 60;
        context.post(0, [finish] { finish(TaskStatus::Faulted); });
        return;
    }
    info.LastFetchStatus = FetchStatus::Pending;
    // The task faults while the fetch status stays Pending, so the caller can tell this from a
    // failure.
    if (outcome == Outcome::Pending) {  // the SDK gave up waiting; the fetch never reports
        context.post(0, [finish] { finish(TaskStatus::Faulted); });
        return;
    }
    if (outcome == Outcome::Failure || !source) {
        // Values fetched earlier and their time are left as they were.
        info.LastFetchStatus = FetchStatus::Failure;
        info.LastFetchFailureReason = FetchFailureReason::Error;
        context.post(0, [finish] { finish(TaskStatus::Faulted); });
        return;
    }
    ++serverFetches;
    source->Fetch([this, finish](const RemoteFetchResult& result) {
        double at = Engine::Time().RealTimeSinceStart();
        if (result.ok) {
            info.LastFetchStatus = FetchStatus::Success;
            // The age counts from the answer's arrival, not from the request.
            info.FetchTime = at;
            // Replaces the whole staged set, including pushed values not yet activated.
            fetched = result.values;
            finish(TaskStatus::Completed);
            return;
        }
        info.LastFetchStatus = FetchStatus::Failure;
        info.LastFetchFailureReason = result.throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
        // A throttled answer at 50 with throttleSeconds of 30 makes fetches fail until 80, unless
        // the cache can serve them.
        if (result.throttled) info.ThrottledEndTime = at + result.throttleSeconds;
        finish(TaskStatus::Faulted);
    });
}

void LocalRemoteConfig::ActivateAsync(std::function<void(TaskStatus, bool)> done) {
    bool activated = false;
    if (fetched) {
        // The active set is replaced as a whole, so a key missing from the new values falls back
        // to its default.
        active = std::move(*fetched);
        // A moved-from optional still holds a value; without the reset a second activation would
        // install the leftovers and report true.
        fetched.reset();
        activated = true;
    }
    LocalCloudContext::Trace("remote_config", "activate", {{"activated", activated}});
    context.post(0, [this, done = std::move(done), activated] {
        if (done) context.Call([done, activated] { done(TaskStatus::Completed, activated); });
    });
}

// Defaults carry the same `true` as active values; a key found in neither gives a
// default-constructed ConfigValue.
ConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active.find(key); it != active.end()) return {it->second, true};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, true};
    return {};
}

void LocalRemoteConfig::PushUpdate(const std::map<std::string, std::string>& values) {
    // Starts from the staged values, or the active ones, because activation replaces everything.
    // With active a=1, b=2 and a push of b=3, a=1, b=3 is staged, and b reads 2 until
    // ActivateAsync.
    std::map<std::string, std::string> next = fetched ? *fetched : active;
    ConfigUpdate update;
    for (const auto& [k, v] : values) {
        next[k] = v;
        update.UpdatedKeys.push_back(k);
    }
    fetched = std::move(next);
    LocalCloudContext::Trace("remote_config", "update", {{"keys", update.UpdatedKeys}});
    context.Call([this, update] { updates.Emit(update); });
}

// Tells the listeners only; staged and active values do not change.
void LocalRemoteConfig::PushUpdateError(const std::string& error) {
    LocalCloudContext::Trace("remote_config", "update", {{"error", error}});
    context.Call([this, error] { updates.Emit(ConfigUpdate{{}, error}); });
}

}  // namespace Vintrel
