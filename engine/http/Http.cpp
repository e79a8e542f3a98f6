#include "engine/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "engine/time/MainThread.h"

namespace Engine::Http {
namespace {

// A response body larger than this is a fault of the server, not something to keep.
constexpr size_t MaxBodyBytes = 16u << 20;
constexpr int PollMilliseconds = 1000;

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

struct State {
    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<Job> queue;
    std::deque<Finished> done;
    RequestId running = 0;
    bool cancelRunning = false;
    bool stopping = false;

    // Game thread only. The worker never sees a callback, so game closures are only ever run
    // and destroyed on the game thread.
    std::thread worker;
    CURLM* multi = nullptr;
    std::map<RequestId, Callback> callbacks;
    RequestId nextId = 1;
    bool hooked = false;
};

State& S() {
    static State s;
    return s;
}

const bool resetHook = TestHooks::Add([] { Shutdown(); });

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > MaxBodyBytes) return 0;  // aborts the transfer
    body->append(data, n);
    return n;
}

struct HeaderSink {
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>>* headers;
};

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

/// Keeps the last status line, so an HTTP error reads as the server sent it, and the headers
/// that follow it (a redirect's own headers are dropped when the next response starts).
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<HeaderSink*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        sink->statusLine = Trimmed(line);
        sink->headers->clear();
    } else if (size_t colon = line.find(':'); colon != std::string::npos && colon > 0) {
        sink->headers->emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
    return n;
}

bool StopAsked(State& s) {
    std::lock_guard lock(s.mutex);
    return s.stopping || s.cancelRunning;
}

Response Perform(State& s, const Request& req) {
    Response r;
    if (!IsAllowedUrl(req.url)) {
        r.error = "address refused: only http and https addresses are allowed";
        return r;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : req.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
            curl_slist_free_all(headers);
            r.error = "bad header name or value";
            return r;
        }
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    if (!req.contentType.empty()) {
        if (HasLineBreak(req.contentType)) {
            curl_slist_free_all(headers);
            r.error = "bad content type";
            return r;
        }
        headers = curl_slist_append(headers, ("Content-Type: " + req.contentType).c_str());
    }
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip for larger bodies

    CURL* easy = curl_easy_init();
    char errorText[CURL_ERROR_SIZE] = {};
    HeaderSink sink{"", &r.headers};
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // required off the main thread
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cragline/" CRAGLINE_VERSION);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (req.method == Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLcode result = CURLE_OK;
    bool aborted = false;
    curl_multi_add_handle(s.multi, easy);
    for (;;) {
        int stillRunning = 0;
        CURLMcode mc = curl_multi_perform(s.multi, &stillRunning);
        if (mc != CURLM_OK) {
            r.error = curl_multi_strerror(mc);
            break;
        }
        if (stillRunning == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(s.multi, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
            break;
        }
        // Returns early on network activity, on curl's own timers, or when Cancel or Shutdown
        // wake it.
        curl_multi_poll(s.multi, nullptr, 0, PollMilliseconds, nullptr);
        if (StopAsked(s)) {
            aborted = true;
            break;
        }
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    curl_multi_remove_handle(s.multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (aborted) {
        r.error = "cancelled";
    } else if (!r.error.empty()) {
        // the multi interface failed; keep its message
    } else if (result != CURLE_OK) {
        r.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result));
    } else if (r.status < 200 || r.status >= 300) {
        r.error = sink.statusLine.empty() ? "HTTP status " + std::to_string(r.status) : sink.statusLine;
    }
    if (!r.Succeeded() && r.status == 0) {
        r.body.clear();
        r.headers.clear();
    }
    return r;
}

void DeliverFinished();

void WorkerMain(State& s) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(s.mutex);
            s.work.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
            if (s.stopping) return;
            job = std::move(s.queue.front());
            s.queue.pop_front();
            s.running = job.id;
            s.cancelRunning = false;
        }
        Response r = Perform(s, job.request);
        {
            std::lock_guard lock(s.mutex);
            bool dropped = s.cancelRunning || s.stopping;
            s.running = 0;
            s.cancelRunning = false;
            if (!dropped) s.done.push_back({job.id, job.request.method, job.request.url, std::move(r)});
        }
        // Delivered by the game thread at the next frame start, like every other callback.
        MainThread().Post(DeliverFinished);
        s.finished.notify_all();
    }
}

void StartWorker() {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        curl_global_init(CURL_GLOBAL_DEFAULT);  // not thread-safe: done here, before any worker
        std::atexit([] { Shutdown(); });
    }
    if (s.worker.joinable()) return;
    s.multi = curl_multi_init();
    s.worker = std::thread([&s] { WorkerMain(s); });
}

void DeliverFinished() {
    State& s = S();
    std::deque<Finished> ready;
    {
        std::lock_guard lock(s.mutex);
        ready.swap(s.done);
    }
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
        char* e = curl_easy_escape(nullptr, s.data(), static_cast<int>(s.size()));
        std::string out = e ? e : "";
        curl_free(e);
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
    StartWorker();
    RequestId id = s.nextId++;
    s.callbacks.emplace(id, std::move(done));
    {
        std::lock_guard lock(s.mutex);
        s.queue.push_back({id, std::move(request)});
    }
    s.work.notify_one();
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
    std::lock_guard lock(s.mutex);
    std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
    std::erase_if(s.done, [id](const Finished& f) { return f.id == id; });
    if (s.running == id) {
        s.cancelRunning = true;
        if (s.multi) curl_multi_wakeup(s.multi);
    }
    return true;
}

int PendingCount() { return static_cast<int>(S().callbacks.size()); }

bool WaitForResult(double seconds) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    return s.finished.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !s.done.empty(); });
}

void Shutdown() {
    State& s = S();
    if (s.worker.joinable()) {
        {
            std::lock_guard lock(s.mutex);
            s.stopping = true;
            s.queue.clear();
        }
        s.work.notify_all();
        curl_multi_wakeup(s.multi);
        s.worker.join();
    }
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
    {
        std::lock_guard lock(s.mutex);
        s.done.clear();
        s.stopping = false;
        s.running = 0;
        s.cancelRunning = false;
    }
    s.callbacks.clear();
}

}  // namespace Engine::Http
