/*
 * Runs an HTTP server on its own thread and lets the test script its answers and read back what it
 * received. Handlers record a request first and then answer from a fixed route or from the
 * `answers` table. The test and the handlers share the recorded requests, the answers and the
 * release flag, all guarded by one mutex. RefusingPort covers the opposite case, an address where
 * connecting fails, and DecodeForm splits form bodies for the recorded requests.
 */
#include "support/LocalWebServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace TestSupport {

struct LocalWebServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Guards `released`, `requests` and `answers`. It is not recursive, so a handler must call
    // Record before taking it.
    mutable std::mutex mutex;
    std::condition_variable releaseCv;
    bool released = false;
    std::vector<Received> requests;
    struct Canned {
        int status = 200;
        std::string body, contentType;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::map<std::string, Canned> answers;

    void Record(const httplib::Request& req) {
        Received r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
        // Done for every body whatever its content type, so `form` means something only for
        // requests that sent a form.
        r.form = DecodeForm(req.body);
        std::lock_guard lock(mutex);
        requests.push_back(std::move(r));
    }
};

// Header names are compared without regard to case. The first match wins, and a missing header
// reads the same as an empty one.
std::string LocalWebServer::Received::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
}

LocalWebServer::LocalWebServer() : impl(std::make_unique<Impl>()) {
    // Handlers and the thread keep this reference; the Impl lives on the heap and is freed only
    // after the destructor has joined the thread.
    Impl& s = *impl;
    s.server.set_keep_alive_max_count(1);
    auto ok = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Record(req);
        res.set_content("ok", "text/plain");
    };
    auto status = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Record(req);
        // The pattern admits digits only, so /status/503 answers 503 with the body "status 503",
        // while /status/abc falls through to the canned answers.
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    };
    auto hold = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Record(req);
        std::unique_lock lock(s.mutex);
        // The wait gives up the mutex, so other requests can still be recorded meanwhile. It ends
        // on Release or after 20 seconds, with the same answer either way.
        s.releaseCv.wait_for(lock, std::chrono::seconds(20), [&s] { return s.released; });
        res.set_content("late", "text/plain");
    };
    s.server.Get("/ok", ok);
    s.server.Post("/ok", ok);
    s.server.Get(R"(/status/(\d+))", status);
    s.server.Post(R"(/status/(\d+))", status);
    s.server.Get("/hold", hold);
    s.server.Post("/hold", hold);
    auto canned = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Record(req);
        std::lock_guard lock(s.mutex);
        // Looked up at request time, so Answer also works while the server is running. The path
        // excludes the query: "/x?a=1" gets the answer for "/x".
        auto it = s.answers.find(req.path);
        if (it == s.answers.end()) {
            res.status = 404;
            res.set_content("no such path", "text/plain");
            return;
        }
        res.status = it->second.status;
        for (const auto& [k, v] : it->second.headers) res.set_header(k, v);
        res.set_content(it->second.body, it->second.contentType);
    };
    // Registered last: the fixed routes above match first.
    s.server.Get(R"(/.*)", canned);
    s.server.Post(R"(/.*)", canned);
    port = s.server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot bind a local port");
    // The socket listens from here on; connections wait in its backlog until the loop runs.
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // stop() does nothing until the loop runs, so a server stopped sooner would never end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

// Held requests are released first, since one could otherwise stay in its handler for up to 20
// seconds while the server shuts down.
LocalWebServer::~LocalWebServer() {
    Release();
    impl->server.stop();
    if (impl->thread.joinable()) impl->thread.join();
}

std::string LocalWebServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Returns a copy, a snapshot that later requests do not change. Requests are recorded before they
// are answered, so a client that has its response will find its request here.
std::vector<LocalWebServer::Received> LocalWebServer::Requests() const {
    std::lock_guard lock(impl->mutex);
    return impl->requests;
}

void LocalWebServer::Release() {
    {
        std::lock_guard lock(impl->mutex);
        // Set under the mutex, so a handler between its check and its sleep cannot miss the
        // wake-up. It is never cleared: later /hold requests answer at once.
        impl->released = true;
    }
    impl->releaseCv.notify_all();
}

void LocalWebServer::Answer(const std::string& path, int status, std::string body,
                            std::vector<std::pair<std::string, std::string>> headers, std::string contentType) {
    std::lock_guard lock(impl->mutex);
    // Replaces any earlier answer for the path. The braces follow the field order of Canned, where
    // the content type comes before the headers.
    impl->answers[path] = {status, std::move(body), std::move(contentType), std::move(headers)};
}

RefusingPort::RefusingPort() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then reads which it was. As listen is
    // never called, connections to it are refused.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot bind a local port");
    port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
    if (fd >= 0) ::close(fd);
}

std::string RefusingPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    // Without this, the loop would return one empty pair for an empty body.
    if (body.empty()) return out;
    size_t start = 0;
    // The `<=` keeps a trailing separator visible: "a=1&" gives ("a", "1") and then an empty pair.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        // Only the first '=' splits, so "a=b=c" gives the value "b=c"; a field without one gets an
        // empty value.
        size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        // Decoded after splitting, so an escaped '&' or '=' stays part of its field. The flag also
        // turns '+' into a space.
        out.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
        start = end + 1;
    }
    return out;
}

}  // namespace TestSupport
