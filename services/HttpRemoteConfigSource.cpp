/*
 * Fetches server values with one GET and sorts the answer into values, a throttle with its length,
 * or an error. Fetch passes the finished response to Read, which looks for a throttle first, then
 * for a failure, and parses the body last. Read is static and leaves no state behind.
 */
#include "services/HttpRemoteConfigSource.h"

#include <cctype>
#include <chrono>
#include <ctime>

#include "engine/core/Fields.h"
#include "engine/core/JsonReader.h"

namespace Vintrel {
namespace {

std::string ServerText(const Engine::Json& v) {
    // Returned without the quotes dump would add: the JSON string "on" becomes on, while the
    // number 5 becomes 5.
    if (v.is_string()) return v.get<std::string>();
    return v.dump();  // numbers, truth values, objects such as "ads_data" given inline
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;  // more than 30 years is not a real answer
    // isdigit is undefined for negative values, which a plain char can hold.
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

}  // namespace

HttpRemoteConfigSource::HttpRemoteConfigSource(std::string url, float timeoutSeconds)
    : url(std::move(url)), timeoutSeconds(timeoutSeconds) {}

void HttpRemoteConfigSource::Fetch(std::function<void(const RemoteFetchResult&)> done) {
    requests.Track(
        [&](Engine::Http::Callback answer) { return Engine::Http::Get(url, std::move(answer), timeoutSeconds); },
        [done = std::move(done)](const Engine::Http::Response& response) {
            if (done) done(Read(response));
        });
}

std::optional<double> HttpRemoteConfigSource::RetryAfterSeconds(const std::string& value) {
    if (AllDigits(value)) return std::stod(value);
    std::tm tm{};
    const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // strptime returns where it stopped; anything left after GMT rejects the value.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply the local zone. A date 90 seconds
    // ahead gives 90, a past one 0.
    double at = static_cast<double>(timegm(&tm));
    double now = static_cast<double>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    return at > now ? at - now : 0.0;
}

RemoteFetchResult HttpRemoteConfigSource::Read(const Engine::Http::Response& response) {
    RemoteFetchResult result;
    // Without a readable Retry-After these two fall through to the plain failure below, with
    // throttled still false.
    if (response.status == 429 || response.status == 503) {
        if (auto seconds = RetryAfterSeconds(response.Header("Retry-After"))) {
            result.throttled = true;
            result.throttleSeconds = *seconds;
            result.error = response.error;
            return result;
        }
    }
    if (response.status != 200 || !response.error.empty()) {
        result.error = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
        return result;
    }
    // Bounded: each value is dumped back to text, and a dump recurses.
    std::optional<Engine::Json> json =
        Engine::ParseJson(response.body, nullptr, {.maxBytes = RemoteFetchResult::MaxAnswerBytes});
    if (!json || !json->is_object()) {
        result.error = "The server's answer could not be read.";
        return result;
    }
    result.ok = true;
    for (auto& [k, v] : json->items()) result.values[k] = ServerText(v);
    return result;
}

}  // namespace Vintrel
