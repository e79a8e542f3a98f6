// Web answers of the remote-configuration transport: the first two bytes pick the status, the
// next line is a Retry-After value, the rest is the body.
#include "fuzz/FuzzCommon.h"
#include "services/HttpRemoteConfigSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    std::string text = Fuzz::Text(data, size);
    Engine::Http::Response r;
    static const long statuses[] = {200, 200, 200, 429, 503, 500, 0, 304};
    r.status = size ? statuses[data[0] % 8] : 200;
    size_t eol = text.find('\n', 1);
    std::string retry = size > 1 ? text.substr(1, eol == std::string::npos ? 0 : eol - 1) : "";
    r.headers.emplace_back("Retry-After", retry);
    r.body = eol == std::string::npos ? text.substr(size ? 1 : 0) : text.substr(eol + 1);
    auto result = Vintrel::HttpRemoteConfigSource::Read(r);
    if (result.ok) (void)result.values.size();
    (void)Vintrel::HttpRemoteConfigSource::RetryAfterSeconds(retry);
    return 0;
}
