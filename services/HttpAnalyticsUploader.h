#pragma once
/// Hands analytics lines to a web address: one POST of {"events": [...]} (each line as the JSON
/// object it is) per batch. Any 2xx answer means delivered; anything else leaves the lines with
/// the service, which offers them again with the next batch.
#include <memory>
#include <string>

#include "engine/http/RequestGroup.h"
#include "services/ICloudAnalytics.h"

namespace Vintrel {

class HttpAnalyticsUploader : public IAnalyticsUploader {
public:
    explicit HttpAnalyticsUploader(std::string url, float timeoutSeconds = 30);
    /// An upload still on its way is dropped: its answer never reaches a service that is gone.
    ~HttpAnalyticsUploader() override = default;
    HttpAnalyticsUploader(const HttpAnalyticsUploader&) = delete;
    HttpAnalyticsUploader& operator=(const HttpAnalyticsUploader&) = delete;

    void Upload(const std::vector<std::string>& lines, std::function<void(bool delivered)> done) override;

    /// The body a batch is sent as.
    static std::string Body(const std::vector<std::string>& lines);

    const std::string& Url() const { return url; }

private:
    std::string url;
    float timeoutSeconds;
    /// Requests under way, cancelled with this object.
    Engine::Http::RequestGroup requests;
};

}  // namespace Vintrel
