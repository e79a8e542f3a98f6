// The parts of the HTTP layer that do not depend on the transport; each transport (libcurl on
// the desktop, the page's fetch in a browser) provides Send, Cancel, PendingCount,
// WaitForResult and Shutdown.
#include "engine/http/HttpShared.h"

#include <algorithm>

#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"

namespace Engine::Http {
namespace Shared {
namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

// Judges the `url` and `method` passed in and reads neither from `request`, so the caller must
// pass the ones it will really use. The first problem found is the one reported.
std::string Refusal(const Request& request, const std::string& url, Method method) {
    if (!IsAllowedUrl(url)) return "address refused: only http and https addresses are allowed";
    // A colon in a name would move the split between name and value: name "a:b" with value "c"
    // would be read back by ReadHeaderLine as "a" with "b: c".
    for (const auto& [name, value] : request.headers)
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return "bad header name or value";
    if (method == Method::Post && HasLineBreak(request.contentType)) return "bad content type";
    return "";
}

Fields HeaderLines(const Request& request, Method method) {
    Fields lines = request.headers;
    if (method == Method::Post && !request.contentType.empty()) lines.emplace_back("Content-Type", request.contentType);
    return lines;
}

// The early return is needed because substr throws when started at npos. For " a b \r\n", start is
// 1 and end is 3, which gives the three characters "a b"; inner spaces stay.
std::string Trimmed(const std::string& s) {
    size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(start, end - start + 1);
}

// Splits at the first colon only, so "Date: 10:20" gives "Date" and "10:20".
bool ReadHeaderLine(const std::string& line, Fields& headers) {
    size_t colon = line.find(':');
    // The "HTTP/" test is needed besides the colon test, since the reason text of a status line
    // may itself contain a colon.
    if (colon == std::string::npos || colon == 0 || line.rfind("HTTP/", 0) == 0) return false;
    headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    return true;
}

// Anything with a status is left alone, so the body and headers of a 404 or 500 still reach the
// callback.
void DropPartial(Response& r) {
    if (r.Succeeded() || r.status != 0) return;
    r.body.clear();
    r.headers.clear();
}

// Callbacks run inside this loop, so `ready` must not be changed by them; emptying it is left to
// the caller. Each id is looked up just before its turn, so a callback that takes a later request
// out of `callbacks` stops that delivery too.
void Deliver(std::deque<Finished>& ready, std::map<RequestId, Callback>& callbacks) {
    for (Finished& f : ready) {
        auto it = callbacks.find(f.id);
        if (it == callbacks.end()) continue;  // cancelled after it finished
        // Moved out and erased before the call, so the callback may change the map, and its own
        // entry is already gone while it runs.
        Callback done = std::move(it->second);
        callbacks.erase(it);
        Trace::Write("http", Json{{"method", f.method == Method::Post ? "POST" : "GET"},
                                  {"url", f.url},
                                  {"status", f.response.status},
                                  {"ok", f.response.Succeeded()}});
        if (done) done(f.response);
    }
}

}  // namespace Shared

bool IsAllowedUrl(const std::string& url) { return UrlOpener::IsAllowed(url); }

std::string Response::Header(const std::string& name) const {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); };
    // The size test must come first: std::equal reads as many characters from `name` as `k` has.
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return v;
    return "";
}

// The pair "a b" and "ü" becomes "a%20b=%C3%BC": a space is %20, not "+", and each UTF-8 byte is
// escaped by itself. The bytes are taken as unsigned char because a negative value would index
// outside `hex`.
std::string EncodeForm(const Fields& fields) {
    auto escape = [](const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : s) {
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '.' || c == '_' || c == '~';
            if (plain) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        // Each pair adds at least "=", so an empty body means the first pair, even when names and
        // values are empty.
        if (!body.empty()) body += '&';
        body += escape(name) + '=' + escape(value);
    }
    return body;
}

RequestId Get(const std::string& url, Callback done, float timeoutSeconds) {
    Request r;
    r.url = url;
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(done));
}

RequestId PostForm(const std::string& url, const Fields& fields, Callback done, float timeoutSeconds) {
    Request r;
    r.method = Method::Post;
    r.url = url;
    r.body = EncodeForm(fields);
    r.contentType = "application/x-www-form-urlencoded";
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(done));
}

// The text goes out as given; nothing here checks that it is valid JSON.
RequestId PostJson(const std::string& url, const std::string& json, Callback done, float timeoutSeconds) {
    Request r;
    r.method = Method::Post;
    r.url = url;
    r.body = json;
    r.contentType = "application/json";
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(done));
}

}  // namespace Engine::Http
