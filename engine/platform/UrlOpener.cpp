/*
 * Checks a web address, records the verdict and, in a windowed run, passes an accepted address to
 * SDL. Open asks IsAllowed first, which tests the scheme, the characters and then the authority
 * part; both outcomes go through Report to the trace and the observer. The observer is one shared
 * slot that the test reset empties.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include <cctype>

#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace Engine::UrlOpener {
namespace {
Observer& observer() {
    static Observer o;
    return o;
}
// Registers during static initialisation; the constant exists only to make that call happen.
const bool resetHook = TestHooks::Add([] { observer() = nullptr; });

// Lowers only the text, not the prefix, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(s[k])) != prefix[k]) return false;
    return true;
}

bool HostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

/// host[:port], the host a name or an IPv4 address, or [IPv6][:port]. User info ("user@") is
/// refused: a store or form link never needs it and it is the usual way to disguise a host.
bool ValidAuthority(const std::string& a) {
    if (a.empty()) return false;
    size_t portAt = std::string::npos;
    std::string host;
    if (a[0] == '[') {
        size_t close = a.find(']');
        // Position 1 means empty brackets, "[]".
        if (close == std::string::npos || close == 1) return false;
        for (size_t k = 1; k < close; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(a[k])) && a[k] != ':' && a[k] != '.') return false;
        // After the bracket either the text ends or a colon starts the port; "[::1]x" is refused
        // here.
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':') return false;
            portAt = close + 1;
        }
        host = a.substr(0, close + 1);
    } else {
        portAt = a.find(':');
        host = a.substr(0, portAt);
        if (host.empty() || host.front() == '.' || host.front() == '-') return false;
        for (char c : host)
            if (!HostChar(c)) return false;
    }
    if (portAt != std::string::npos) {
        std::string port = a.substr(portAt + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void Report(const std::string& url, bool opened) {
    Trace::Write("url", Json{{"url", url}, {"opened", opened}});
    if (observer()) observer()(url, opened);
}
}  // namespace

bool IsAllowed(const std::string& url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // No spaces or control characters anywhere: the browser would read them its own way.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t end = url.find_first_of("/?#", rest);
    return ValidAuthority(url.substr(rest, end == std::string::npos ? std::string::npos : end - rest));
}

bool Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Console::Warning("refused to open \"" + url + "\": only http and https addresses are opened");
        Report(url, false);
        return false;
    }
    // Reported before the browser is tried, so "opened" means accepted; a browser failure adds a
    // warning but changes neither the record nor the result.
    Report(url, true);
    const App* app = App::Current();
    if (app && !app->Options().headless && SDL_OpenURL(url.c_str()) != 0)
        Console::Warning("the browser did not open " + url + ": " + SDL_GetError());
    return true;
}

void SetObserver(Observer o) { observer() = std::move(o); }

}  // namespace Engine::UrlOpener
