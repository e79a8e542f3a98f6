#pragma once
/// What the desktop and browser transports of engine/http/Http.h share: the checks a request
/// passes before anything is sent, reading header lines, the body limit and the delivery trace.
#include <deque>
#include <map>
#include <string>

#include "engine/http/Http.h"

namespace Engine::Http::Shared {

/// A response body larger than this is a fault of the server, not something to keep.
inline constexpr size_t MaxBodyBytes = 16u << 20;

/// Why `request`, sent as `method` to `url`, is refused before anything is sent ("" when it
/// may go): an address other than http or https, a header name or value that could start
/// another header line, a content type with a line break.
std::string Refusal(const Request& request, const std::string& url, Method method);

/// The header lines to send: the request's own, then its content type on a POST. Only for a
/// request Refusal let through.
Fields HeaderLines(const Request& request, Method method);

/// `s` without the spaces, tabs and line ends around it.
std::string Trimmed(const std::string& s);

/// Adds "Name: value" to `headers` (both trimmed); false, adding nothing, for a line that is not
/// a header (a status line, a blank line).
bool ReadHeaderLine(const std::string& line, Fields& headers);

/// A request that got no response keeps no body or headers from a partial transfer.
void DropPartial(Response& r);

/// A request the transport has finished, waiting to be handed to its callback.
struct Finished {
    RequestId id = 0;
    Method method = Method::Get;
    std::string url;
    Response response;
};

/// Hands each of `ready` to its callback, in order, and writes its delivery record (the address
/// and status only: bodies can carry what a player typed). A request cancelled after it finished
/// has no callback left and is dropped.
void Deliver(std::deque<Finished>& ready, std::map<RequestId, Callback>& callbacks);

}  // namespace Engine::Http::Shared
