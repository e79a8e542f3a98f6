#include "engine/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "engine/http/HttpShared.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/MainThread.h"

namespace Engine::Http {
namespace {

using Shared::MaxBodyBytes;
constexpr int PollMilliseconds = 1000;
constexpr int MaxRedirects = 8;

struct Job {
    RequestId id = 0;
    Request request;
};

using Shared::Finished;

struct State {
    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<Job> queue;
    std::deque<Finished> done;
    std::set<RequestId> running;
    /// Running requests to drop; the worker aborts them.
    std::set<RequestId> cancelled;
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

/// Keeps the last status line, so an HTTP error reads as the server sent it, and the headers
/// that follow it (a redirect's own headers are dropped when the next response starts).
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<HeaderSink*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        sink->statusLine = Shared::Trimmed(line);
        sink->headers->clear();
    } else {
        Shared::ReadHeaderLine(line, *sink->headers);
    }
    return n;
}

/// One request on its way: its current hop's handle and what has arrived so far.
struct Transfer {
    RequestId id = 0;
    Request request;
    /// The address and method of the current hop (they change along redirects).
    std::string url;
    Method method = Method::Get;
    int hops = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    HeaderSink sink;
    Response response;
};

struct Origin {
    std::string scheme, host;
    long port = 0;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> OriginOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Origin> out;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        std::string h = host;
        std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
        out = Origin{scheme, h, std::strtol(port, nullptr, 10)};
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return out;
}

void Release(Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
}

/// Makes the handle for the transfer's current hop; false (with the response's error set) when
/// the request is refused before anything is sent.
bool Prepare(Transfer& t) {
    const Request& req = t.request;
    Response& r = t.response;
    r = Response{};
    r.error = Shared::Refusal(req, t.url, t.method);
    if (!r.error.empty()) return false;
    for (const auto& [name, value] : Shared::HeaderLines(req, t.method))
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip for larger bodies

    CURL* easy = t.easy = curl_easy_init();
    if (!easy) {
        r.error = "out of memory";
        return false;
    }
    t.errorText[0] = '\0';
    t.sink = HeaderSink{"", &r.headers};
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so each is checked (see Finish).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // required off the main thread
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(req.connectTimeoutSeconds, req.timeoutSeconds) * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t.sink);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cragline/" CRAGLINE_VERSION);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    if (t.method == Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

enum class Next { Done, Again };

/// A hop ended: either the request is finished, or it goes on to where a redirect points. A
/// redirect is followed only to http or https, never from https to http, at most MaxRedirects
/// times; a POST follows only within its own origin (a 307 or 308 re-sends the body, and the
/// body may hold what the player wrote), turning into a GET on 301, 302 and 303 as browsers do.
Next Finish(Transfer& t, CURLcode result) {
    Response& r = t.response;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    char* location = nullptr;
    if (result == CURLE_OK && IsRedirect(r.status)) curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    std::string next = location ? location : "";
    if (result != CURLE_OK) {
        r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result));
    } else if (!next.empty()) {
        if (++t.hops > MaxRedirects) {
            r.error = "too many redirects";
        } else if (std::string refusal = RedirectRefusal(t.url, next, t.method); !refusal.empty()) {
            r.error = refusal;
        } else {
            if (t.method == Method::Post && r.status != 307 && r.status != 308) t.method = Method::Get;
            t.url = next;
            return Next::Again;
        }
    } else if (r.status < 200 || r.status >= 300) {
        r.error = t.sink.statusLine.empty() ? "HTTP status " + std::to_string(r.status) : t.sink.statusLine;
    }
    Shared::DropPartial(r);
    return Next::Done;
}

void DeliverFinished();

void WorkerMain(State& s) {
    // Owned by this thread alone; each Transfer's address stays put (the handles point at it).
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    auto deliver = [&](Transfer& t) {
        curl_multi_remove_handle(s.multi, t.easy);
        Release(t);
        std::lock_guard lock(s.mutex);
        s.running.erase(t.id);
        t.response.finalUrl = t.url;
        s.done.push_back({t.id, t.request.method, t.url, std::move(t.response)});
        // Delivered by the game thread at the next frame start, like every other callback.
        MainThread().Post(DeliverFinished);
    };
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> starting;
        std::vector<RequestId> dropped;
        {
            std::unique_lock lock(s.mutex);
            s.work.wait(lock, [&] { return s.stopping || !s.queue.empty() || !active.empty(); });
            if (s.stopping) break;
            for (RequestId id : s.cancelled) dropped.push_back(id);
            s.cancelled.clear();
            while (!s.queue.empty() && active.size() + starting.size() < static_cast<size_t>(MaxParallel)) {
                auto t = std::make_unique<Transfer>();
                t->id = s.queue.front().id;
                t->request = std::move(s.queue.front().request);
                s.queue.pop_front();
                s.running.insert(t->id);
                starting.push_back(std::move(t));
            }
        }
        for (RequestId id : dropped) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            curl_multi_remove_handle(s.multi, it->second->easy);
            Release(*it->second);
            active.erase(it);
            std::lock_guard lock(s.mutex);
            s.running.erase(id);
        }
        for (auto& t : starting) {
            t->url = t->request.url;
            t->method = t->request.method;
            Transfer& ref = *t;
            RequestId id = t->id;
            active.emplace(id, std::move(t));
            if (Prepare(ref)) {
                curl_multi_add_handle(s.multi, ref.easy);
            } else {
                deliver(ref);
                active.erase(id);
            }
        }
        if (!starting.empty()) s.finished.notify_all();
        if (active.empty()) continue;

        int stillRunning = 0;
        CURLMcode mc = curl_multi_perform(s.multi, &stillRunning);
        if (mc != CURLM_OK) {
            for (auto& [id, t] : active) {
                t->response.error = curl_multi_strerror(mc);
                deliver(*t);
            }
            active.clear();
            s.finished.notify_all();
            continue;
        }
        int left = 0;
        bool delivered = false;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            CURLcode result = msg->data.result;
            if (!t) continue;
            if (Finish(*t, result) == Next::Again) {
                curl_multi_remove_handle(s.multi, t->easy);
                Release(*t);
                if (Prepare(*t)) {
                    curl_multi_add_handle(s.multi, t->easy);
                    continue;
                }
            }
            RequestId id = t->id;
            deliver(*t);
            active.erase(id);
            delivered = true;
        }
        if (delivered) s.finished.notify_all();
        if (active.empty()) continue;
        // Returns early on network activity, on curl's own timers, or when Send, Cancel or
        // Shutdown wake it.
        curl_multi_poll(s.multi, nullptr, 0, PollMilliseconds, nullptr);
    }
    for (auto& [id, t] : active) {
        curl_multi_remove_handle(s.multi, t->easy);
        Release(*t);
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
    Shared::Deliver(ready, s.callbacks);
}

}  // namespace

std::string RedirectRefusal(const std::string& from, const std::string& to, Method method) {
    auto a = OriginOf(from), b = OriginOf(to);
    if (!b || !IsAllowedUrl(to)) return "redirect refused: only http and https addresses are allowed";
    if (a && a->scheme == "https" && b->scheme != "https") return "redirect refused: from https to http";
    if (method == Method::Post && !(a && *a == *b))
        return "redirect refused: a POST is never sent on to another origin";
    return "";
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
    curl_multi_wakeup(s.multi);  // a worker busy with other transfers takes it at once
    return id;
}

bool Cancel(RequestId id) {
    State& s = S();
    auto it = s.callbacks.find(id);
    if (it == s.callbacks.end()) return false;
    s.callbacks.erase(it);
    std::lock_guard lock(s.mutex);
    std::erase_if(s.queue, [id](const Job& j) { return j.id == id; });
    std::erase_if(s.done, [id](const Finished& f) { return f.id == id; });
    if (s.running.count(id)) {
        s.cancelled.insert(id);
        s.work.notify_one();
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
        s.running.clear();
        s.cancelled.clear();
    }
    s.callbacks.clear();
}

}  // namespace Engine::Http
