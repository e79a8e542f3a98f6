// Web requests in a browser: the page's own fetch (through Emscripten's fetch API) instead of
// libcurl on a worker thread. Same contract as the desktop: one request at a time in the order
// sent, results handed out at the start of a frame, nothing after a cancel.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "engine/http/Http.h"
#include "engine/http/HttpShared.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/FrameLoop.h"

namespace Engine::Http {
namespace {

using Shared::MaxBodyBytes;

struct Job {
    RequestId id = 0;
    Request request;
};

using Shared::Finished;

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

void StartNext();

void Finish(Response r) {
    State& s = S();
    Shared::DropPartial(r);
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
        Shared::ReadHeaderLine(raw.substr(start, end - start), r.headers);
        start = end + 1;
    }
    if (r.status < 200 || r.status >= 300) {
        std::string text = Shared::Trimmed(f->statusText);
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
        refused.error = Shared::Refusal(req, req.url, req.method);
        if (!refused.error.empty()) {
            s.done.push_back({s.current.id, req.method, req.url, std::move(refused)});
            continue;
        }
        s.headerText.clear();
        for (auto& [name, value] : Shared::HeaderLines(req, req.method)) {
            s.headerText.push_back(std::move(name));
            s.headerText.push_back(std::move(value));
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
    Shared::Deliver(ready, s.callbacks);
}

}  // namespace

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
