#pragma once
/// Server values fetched from a web address: a GET whose 200 answer is one JSON object, key →
/// value. A 429 or 503 answer with Retry-After throttles fetches for that long; anything else
/// that is not such an answer is a failed fetch.
#include <memory>
#include <optional>
#include <string>

#include "engine/http/RequestGroup.h"
#include "services/ICloudRemoteConfig.h"

namespace Vintrel {

class HttpRemoteConfigSource : public IRemoteConfigSource {
public:
    explicit HttpRemoteConfigSource(std::string url, float timeoutSeconds = 30);
    /// A fetch still on its way is dropped: its answer never reaches a service that is gone.
    ~HttpRemoteConfigSource() override = default;
    HttpRemoteConfigSource(const HttpRemoteConfigSource&) = delete;
    HttpRemoteConfigSource& operator=(const HttpRemoteConfigSource&) = delete;

    void Fetch(std::function<void(const RemoteFetchResult&)> done) override;

    /// What a web answer means as a fetch.
    static RemoteFetchResult Read(const Engine::Http::Response& response);
    /// Seconds a Retry-After value asks for (delta seconds, or an HTTP date from now); nullopt
    /// when it reads as neither.
    static std::optional<double> RetryAfterSeconds(const std::string& value);

    const std::string& Url() const { return url; }

private:
    std::string url;
    float timeoutSeconds;
    /// Requests under way, cancelled with this object.
    Engine::Http::RequestGroup requests;
};

}  // namespace Vintrel
