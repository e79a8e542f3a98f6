#pragma once
/// What the game needs from the remote-configuration service, and the source a service fetches
/// its server values from (IRemoteConfigSource: a file here, a web request in another build).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/events/Event.h"
#include "services/CloudTask.h"

namespace Vintrel {

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    FetchStatus LastFetchStatus = FetchStatus::Pending;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
    /// Real time (seconds since start) before which fetches are refused; 0 when not throttled.
    double ThrottledEndTime = 0;
    /// Real time of the last successful fetch; negative before one.
    double FetchTime = -1;
};

/// A value as the service holds it: text that reads as any of the four types.
struct ConfigValue {
    std::string text;
    /// False when neither the server nor the defaults hold the key (reads give empty values).
    bool present = false;

    const std::string& StringValue() const { return text; }
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
};

/// A real-time update: the keys that changed, or an error.
struct ConfigUpdate {
    std::vector<std::string> UpdatedKeys;
    std::optional<std::string> error;
};

using RemoteDefault = std::variant<std::string, int64_t, double, bool>;

class ICloudRemoteConfig {
public:
    virtual ~ICloudRemoteConfig() = default;
    virtual void SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults,
                                  std::function<void(TaskStatus)> done) = 0;
    /// Goes to the server only when the values it holds are older than `cacheExpirySeconds`.
    virtual void FetchAsync(double cacheExpirySeconds, std::function<void(TaskStatus)> done) = 0;
    virtual ConfigInfo Info() const = 0;
    /// `activated` is false when there was nothing new to activate.
    virtual void ActivateAsync(std::function<void(TaskStatus, bool activated)> done) = 0;
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    /// Real-time updates pushed by the service.
    virtual Engine::Event<const ConfigUpdate&>& OnConfigUpdate() = 0;
};

/// The server side of a fetch.
struct RemoteFetchResult {
    /// Longest answer read; the game's values fit in a few kilobytes.
    static constexpr size_t MaxAnswerBytes = size_t{1} << 20;

    bool ok = false;
    /// The server refused the fetch for a while.
    bool throttled = false;
    double throttleSeconds = 0;
    std::string error;
    /// Server values by key, as text (JSON objects as their JSON text).
    std::map<std::string, std::string> values;
};

class IRemoteConfigSource {
public:
    virtual ~IRemoteConfigSource() = default;
    /// Completes on the game thread.
    virtual void Fetch(std::function<void(const RemoteFetchResult&)> done) = 0;
};

}  // namespace Vintrel
