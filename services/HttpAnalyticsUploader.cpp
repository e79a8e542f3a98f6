/*
 * Posts each batch of analytics lines as one JSON body and turns the answer into a delivered flag
 * for the caller, keeping no lines and making no retries itself.
 */
#include "services/HttpAnalyticsUploader.h"

#include "engine/core/Fields.h"

namespace Vintrel {

HttpAnalyticsUploader::HttpAnalyticsUploader(std::string url, float timeoutSeconds)
    : url(std::move(url)), timeoutSeconds(timeoutSeconds) {}

std::string HttpAnalyticsUploader::Body(const std::vector<std::string>& lines) {
    Engine::Json events = Engine::Json::array();
    for (const auto& line : lines) {
        std::optional<Engine::Json> record = Engine::ParseJson(line);
        // A line that is not JSON still goes, as its text, rather than being lost unseen.
        events.push_back(record ? std::move(*record) : Engine::Json(line));
    }
    // The lines {"a":1} and x give {"events":[{"a":1},"x"]}.
    return Engine::Json{{"events", std::move(events)}}.dump();
}

void HttpAnalyticsUploader::Upload(const std::vector<std::string>& lines, std::function<void(bool)> done) {
    // The first lambda borrows lines by reference, so it must run before Upload returns; the
    // second owns done and may run later.
    requests.Track(
        [&](Engine::Http::Callback answer) {
            return Engine::Http::PostJson(url, Body(lines), std::move(answer), timeoutSeconds);
        },
        [done = std::move(done)](const Engine::Http::Response& response) {
            if (done) done(response.Succeeded());
        });
}

}  // namespace Vintrel
