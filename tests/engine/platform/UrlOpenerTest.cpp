#include <gtest/gtest.h>

#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "engine/platform/UrlOpener.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class UrlOpenerTest : public TestSupport::EngineTest {};

struct UrlCase {
    const char* url;
    bool allowed;
};

// Only absolute web addresses with a host open: remote configuration can put any text here.
const UrlCase Cases[] = {
    {"https://play.google.com/store/apps/details?id=com.vintrel.cragline", true},
    {"http://example.com", true},
    {"https://example.com/", true},
    {"HTTPS://x.y", true},  // the scheme is case-insensitive
    {"Http://Example.COM/Path?q=1#top", true},
    {"https://example.com:8443/form", true},
    {"https://192.168.1.10/", true},
    {"https://[2001:db8::1]:443/", true},
    {"https://example.com?x=1", true},
    {"", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"market://details?id=com.vintrel.cragline", false},
    {"www.example.com", false},
    {"/relative/path", false},
    {"example.com/page", false},
    {"https://", false},
    {"http:///etc/passwd", false},
    {"https://:443/", false},
    {"https://user:pass@evil.example/", false},
    {"https://exa mple.com/", false},
    {"https://example.com/\nline", false},
    {" https://example.com", false},
    {"https://example.com:port/", false},
    {"https://.example.com/", false},
    {"https:example.com", false},
    {"ftp://example.com/file", false},
    {"data:text/html,<script>alert(1)</script>", false},
};

TEST_F(UrlOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreAllowed) {
    for (const auto& c : Cases) EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << '"' << c.url << '"';
}

TEST_F(UrlOpenerTest, EveryRequestIsTracedWithItsVerdictAndRefusalsWarn) {
    std::vector<std::string> warnings;
    Console::SetSink([&](ConsoleLevel level, const std::string& line) {
        if (level == ConsoleLevel::Warning) warnings.push_back(line);
    });
    std::vector<std::pair<std::string, bool>> seen;
    UrlOpener::SetObserver([&](const std::string& url, bool opened) { seen.emplace_back(url, opened); });
    size_t refused = 0;
    for (const auto& c : Cases) {
        EXPECT_EQ(UrlOpener::Open(c.url), c.allowed) << c.url;
        refused += !c.allowed;
    }
    EXPECT_EQ(warnings.size(), refused);
    std::vector<Json> traced;
    for (const auto& r : Trace::Records())
        if (r.value("type", "") == "url") traced.push_back(r);
    ASSERT_EQ(traced.size(), std::size(Cases));
    ASSERT_EQ(seen.size(), std::size(Cases));
    for (size_t k = 0; k < std::size(Cases); ++k) {
        EXPECT_EQ(traced[k]["url"], Cases[k].url);
        EXPECT_EQ(traced[k]["opened"], Cases[k].allowed) << Cases[k].url;
        EXPECT_EQ(seen[k].second, Cases[k].allowed);
    }
}

}  // namespace
