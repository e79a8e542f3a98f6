#pragma once
// A web server on 127.0.0.1 inside the test process (cpp-httplib), for the HTTP layer and the
// web forms. Routes:
//   /ok            200 "ok"
//   /status/N      status N, body "status N"
//   /hold          waits until Release (or 20 s), then 200 "late"; for timeouts and cancels
//   any other path the answer given to Answer for it (404 "no such path" without one)
// Every request is recorded. The server answers one request per connection, so stopping it
// never waits for an idle keep-alive connection.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class LocalWebServer {
public:
    struct Received {
        std::string method, path, body;
        std::multimap<std::string, std::string> headers;
        /// The body's form fields as the server decodes them, in order.
        std::vector<std::pair<std::string, std::string>> form;
        std::string Header(const std::string& name) const;
    };

    LocalWebServer();
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    std::string Url(const std::string& path) const;
    int Port() const { return port; }
    std::vector<Received> Requests() const;
    /// Lets every held request answer.
    void Release();
    /// What GET and POST requests to `path` get from now on (any path but the fixed routes).
    void Answer(const std::string& path, int status, std::string body,
                std::vector<std::pair<std::string, std::string>> headers = {},
                std::string contentType = "application/json");

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int port = 0;
};

/// A local port that refuses connections: bound, never listening, kept until destroyed.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string Url(const std::string& path) const;

private:
    int fd = -1;
    int port = 0;
};

/// Splits a form body ("a=1&b=2") and decodes each name and value.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body);

}  // namespace TestSupport
