#include "services/HttpAnalyticsUploader.h"

#include "engine/core/Fields.h"

namespace Vintrel {

HttpAnalyticsUploader::HttpAnalyticsUploader(std::string url, float timeoutSeconds)
    : url(std::move(url)), timeoutSeconds(timeoutSeconds) {}

HttpAnalyticsUploader::~HttpAnalyticsUploader() {
    for (Engine::Http::RequestId id : *running) Engine::Http::Cancel(id);
}

std::string HttpAnalyticsUploader::Body(const std::vector<std::string>& lines) {
    Engine::Json events = Engine::Json::array();
    for (const auto& line : lines) {
        Engine::Json record = Engine::Json::parse(line, nullptr, false);
        // A line that is not JSON still goes, as its text, rather than being lost unseen.
        events.push_back(record.is_discarded() ? Engine::Json(line) : std::move(record));
    }
    return Engine::Json{{"events", std::move(events)}}.dump();
}

void HttpAnalyticsUploader::Upload(const std::vector<std::string>& lines, std::function<void(bool)> done) {
    auto id = std::make_shared<Engine::Http::RequestId>(0);
    *id = Engine::Http::PostJson(
        url, Body(lines),
        [pending = running, id, done = std::move(done)](const Engine::Http::Response& response) {
            pending->erase(*id);
            if (done) done(response.Succeeded());
        },
        timeoutSeconds);
    running->insert(*id);
}

}  // namespace Vintrel
