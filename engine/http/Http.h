#pragma once
/// Web requests. Up to MaxParallel requests run at once on one worker thread (libcurl's multi
/// interface), the rest wait in the order sent, so a stalled server never holds up another
/// request. Each result is handed to its callback on the game thread, at the start of a frame, in
/// the order the requests finished. A callback never runs inside Send, never on the worker, and
/// never after its request was cancelled.
///
/// Only absolute http:// and https:// addresses are accepted (the same rule as UrlOpener).
/// Redirects are checked hop by hop: only to http or https, never from https to http, at most 8,
/// and a POST only within its own origin (its body is never sent on to another server). Values
/// are sent as they are given: form fields are percent-encoded into the body, never into the
/// address.
///
/// Headless runs and tests use the same worker. Shutdown (at exit and in the tests' engine reset)
/// cancels everything pending and joins the worker; the next request starts it again.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Http {

enum class Method { Get, Post };

/// Requests running at the same time; more wait for a free place.
inline constexpr int MaxParallel = 4;

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    Method method = Method::Get;
    std::string url;
    /// Extra header lines as name and value.
    Fields headers;
    /// The body of a POST, with its content type.
    std::string body;
    std::string contentType;
    /// The whole request, connection included, must end within this many seconds of real time.
    float timeoutSeconds = 30;
    /// Connecting (name lookup and handshakes included) must end within this many seconds.
    float connectTimeoutSeconds = 10;
};

struct Response {
    /// The HTTP status, or 0 when no response arrived.
    long status = 0;
    std::string body;
    /// Empty on success; otherwise why the request failed: the transport's message, or the
    /// status line of an HTTP error ("HTTP/1.1 500 Internal Server Error").
    std::string error;
    /// The header lines of the final response (after redirects) as name and value, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The address of the final response, after any redirects followed.
    std::string finalUrl;

    /// True for a response with a 2xx status and no transport error.
    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
    /// The first header of that name (any case), or "" when there is none.
    std::string Header(const std::string& name) const;
};

using Callback = std::function<void(const Response&)>;
/// Names one request; 0 is never used.
using RequestId = uint64_t;

/// Queues a request; `done` (may be empty) gets its result on the game thread.
RequestId Send(Request request, Callback done);
RequestId Get(const std::string& url, Callback done, float timeoutSeconds = 30);
/// A POST of `fields` as "application/x-www-form-urlencoded", in the given order.
RequestId PostForm(const std::string& url, const Fields& fields, Callback done, float timeoutSeconds = 30);
/// A POST of a JSON text as "application/json".
RequestId PostJson(const std::string& url, const std::string& json, Callback done, float timeoutSeconds = 30);

/// Drops a request: taken off the queue, aborted if running; its callback will not run.
/// Returns false when it had already been delivered (or was never sent).
bool Cancel(RequestId id);

/// "name=value&..." with names and values percent-encoded as UTF-8 (everything except letters,
/// digits and "-._~" becomes %XX).
std::string EncodeForm(const Fields& fields);
/// True for an address requests may go to.
bool IsAllowedUrl(const std::string& url);
/// Why a redirect from `from` to `to`, answering a request of `method`, is not followed; ""
/// when it is followed.
std::string RedirectRefusal(const std::string& from, const std::string& to, Method method);

/// Requests sent and not yet delivered or cancelled.
int PendingCount();
/// Blocks the caller until a finished result waits for delivery, or `seconds` of wall time
/// pass; returns whether one waits. For tests and tools that must let the worker run: the
/// result is still delivered by the next frame.
bool WaitForResult(double seconds);

/// Cancels every pending request and joins the worker.
void Shutdown();

}  // namespace Engine::Http
