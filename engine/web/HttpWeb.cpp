// Web requests in a browser: the page's own fetch (through Emscripten's fetch API) instead of
// libcurl on a worker thread. Same contract as the desktop: one request at a time in the order
// sent, results handed out at the start of a frame, nothing after a cancel.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <map>

#include "engine/http/Http.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/time/FrameLoop.h"

namespace Engine::Http {
namespace {

// A response body larger than this is a fault of the server, not something to keep.
constexpr size_t MaxBodyBytes = 16u << 20;

struct Job {
    RequestId id = 0;
    Request request;
};

struct Finished {
    RequestId id = 0;
    Method method = Method::Get;
    std::string url;
    Response response;
};

class HttpSystem final : public EngineSystem {
public:
    void FrameStart() override;
};

struct State {
    std::deque<Job> queue;
    std::deque<Finished> done;
    // The request the browser is running, its header strings kept alive while it runs.
    RequestId running = 0;
    Job current;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerText;
    std::vector<const char*> headerList;
    std::map<RequestId, Callback> callbacks;
    RequestId nextId = 1;
    HttpSystem system;
    bool hooked = false;
};

State& S() {
    static State s;
    return s;
}

const bool resetHook = TestHooks::Add([] { Shutdown(); });

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

void StartNext();

void Finish(Response r) {
    State& s = S();
    if (!r.Succeeded() && r.status == 0) {
        r.body.clear();
        r.headers.clear();
    }
    s.done.push_back({s.current.id, s.current.request.method, s.current.request.url, std::move(r)});
    s.running = 0;
    s.fetch = nullptr;
    StartNext();
}

Response ReadResponse(emscripten_fetch_t* f) {
    Response r;
    r.status = f->status;
    if (f->numBytes > MaxBodyBytes) {
        r.error = "response body too large";
        return r;
    }
    if (f->data && f->numBytes > 0) r.body.assign(f->data, static_cast<size_t>(f->numBytes));
    size_t length = emscripten_fetch_get_response_headers_length(f);
    std::string raw(length + 1, '\0');
    emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
    raw.resize(length);
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\n', start);
        if (end == std::string::npos) end = raw.size();
        std::string line = raw.substr(start, end - start);
        if (size_t colon = line.find(':'); colon != std::string::npos && colon > 0)
            r.headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
        start = end + 1;
    }
    if (r.status < 200 || r.status >= 300) {
        std::string text = Trimmed(f->statusText);
        // The browser reports a timeout (timeoutMSecs) as a failure with no status, like a lost connection.
        r.error = r.status == 0 ? std::string("network error or timed out")
                                : "HTTP " + std::to_string(r.status) + (text.empty() ? "" : " " + text);
    }
    return r;
}

// A request that was cancelled was closed then; a late callback for it is ignored.
bool IsCurrent(emscripten_fetch_t* f) {
    return S().running != 0 && static_cast<RequestId>(reinterpret_cast<uintptr_t>(f->userData)) == S().running;
}

void OnDone(emscripten_fetch_t* f) {
    if (!IsCurrent(f)) return;
    Response r = ReadResponse(f);
    emscripten_fetch_close(f);
    Finish(std::move(r));
}

void StartNext() {
    State& s = S();
    while (!s.running && !s.queue.empty()) {
        s.current = std::move(s.queue.front());
        s.queue.pop_front();
        const Request& req = s.current.request;
        Response refused;
        if (!IsAllowedUrl(req.url)) refused.error = "address refused: only http and https addresses are allowed";
        s.headerText.clear();
        for (const auto& [name, value] : req.headers) {
            if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
                refused.error = "bad header name or value";
            s.headerText.push_back(name);
            s.headerText.push_back(value);
        }
        if (!req.contentType.empty()) {
            if (HasLineBreak(req.contentType)) refused.error = "bad content type";
            s.headerText.push_back("Content-Type");
            s.headerText.push_back(req.contentType);
        }
        if (!refused.error.empty()) {
            s.done.push_back({s.current.id, req.method, req.url, std::move(refused)});
            continue;
        }
        s.headerList.clear();
        for (const std::string& h : s.headerText) s.headerList.push_back(h.c_str());
        s.headerList.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, req.method == Method::Post ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = s.headerList.data();
        attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0f, req.timeoutSeconds) * 1000.0f);
        if (req.method == Method::Post) {
            attr.requestData = req.body.data();
            attr.requestDataSize = req.body.size();
        }
        attr.onsuccess = OnDone;
        attr.onerror = OnDone;
        attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(s.current.id));
        s.running = s.current.id;
        s.fetch = nullptr;
        emscripten_fetch_t* f = emscripten_fetch(&attr, req.url.c_str());
        // An early failure may already have finished it (and started the next one).
        if (s.running == s.current.id) s.fetch = f;
    }
}

void HttpSystem::FrameStart() {
    State& s = S();
    std::deque<Finished> ready;
    ready.swap(s.done);
    for (Finished& f : ready) {
        auto it = s.callbacks.find(f.id);
        if (it == s.callbacks.end()) continue;  // cancelled after it finished
        Callback done = std::move(it->second);
        s.callbacks.erase(it);
        // The address and status only: bodies can carry what a player typed.
        Trace::Write("http", Json{{"method", f.method == Method::Post ? "POST" : "GET"},
                                  {"url", f.url},
                                  {"status", f.response.status},
                                  {"ok", f.response.Succeeded()}});
        if (done) done(f.response);
    }
}

}  // namespace

bool IsAllowedUrl(const std::string& url) { return UrlOpener::IsAllowed(url); }

std::string Response::Header(const std::string& name) const {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return v;
    return "";
}

std::string EncodeForm(const Fields& fields) {
    auto escape = [](const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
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
        if (!body.empty()) body += '&';
        body += escape(name) + '=' + escape(value);
    }
    return body;
}

RequestId Send(Request request, Callback done) {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Loop().AddSystem(&s.system);
    }
    RequestId id = s.nextId++;
    s.callbacks.emplace(id, std::move(done));
    s.queue.push_back({id, std::move(request)});
    StartNext();
    return id;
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

RequestId PostJson(const std::string& url, const std::string& json, Callback done, float timeoutSeconds) {
    Request r;
    r.method = Method::Post;
    r.url = url;
    r.body = json;
    r.contentType = "application/json";
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(done));
}

bool Cancel(RequestId id) {
    State& s = S();
    auto it = s.callbacks.find(id);
    if (it == s.callbacks.end()) return false;
    s.callbacks.erase(it);
    std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
    std::erase_if(s.done, [id](const Finished& f) { return f.id == id; });
    if (s.running == id) {
        // The browser's callback still comes (and closes it); the slot frees for the next one.
        if (s.fetch) emscripten_fetch_close(s.fetch);
        s.fetch = nullptr;
        s.running = 0;
        StartNext();
    }
    return true;
}

int PendingCount() { return static_cast<int>(S().callbacks.size()); }

// A page cannot block: whatever has arrived is all there is until the browser runs again.
bool WaitForResult(double) { return !S().done.empty(); }

void Shutdown() {
    State& s = S();
    s.queue.clear();
    if (s.fetch) emscripten_fetch_close(s.fetch);
    s.fetch = nullptr;
    s.running = 0;
    s.done.clear();
    s.callbacks.clear();
}

}  // namespace Engine::Http
