/*
 * Drives the engine's HTTP client against a web server inside the test and checks parallel
 * requests, queueing, timeouts and redirects. A test sends a request with a callback that stores
 * the response in an optional, then steps frames until the optional fills or the frame limit runs
 * out. The /hold address keeps its answer back until Release, so a test can look at the client
 * while a request is still open. The last test needs neither server nor frames: it asks the
 * redirect rule directly.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/http/Http.h"
#include "engine/platform/Trace.h"
#include "support/EngineFixture.h"
#include "support/HttpWait.h"
#include "support/LocalWebServer.h"

using namespace Engine;
using TestSupport::LocalWebServer;

namespace {

class HttpTransportTest : public TestSupport::EngineTest {
protected:
    template <class Pred>
    bool FramesUntil(Pred done, int maxFrames = 400) {
        return TestSupport::FramesUntil(done, maxFrames);
    }
    // The callback keeps a reference to the caller's optional, so that optional must outlive the
    // request. Empty means no answer yet; a failed request fills it too, with the reason in error.
    Http::Callback Keep(std::optional<Http::Response>& out) {
        return [&out](const Http::Response& r) { out = r; };
    }
    LocalWebServer server;
};

TEST_F(HttpTransportTest, AStalledRequestDelaysNoOtherRequest) {
    std::optional<Http::Response> stalled, quick, form;
    Http::Get(server.Url("/hold"), Keep(stalled));
    // The held request must have reached the server before the others are sent, or they might
    // merely have overtaken it.
    ASSERT_TRUE(FramesUntil([&] { return !server.Requests().empty(); }));
    Http::Get(server.Url("/ok"), Keep(quick));
    Http::PostForm(server.Url("/status/201"), {{"entry.1", "answer"}}, Keep(form));
    // Nothing is released yet, so a client that ran one request at a time would use up the 200
    // frames here.
    ASSERT_TRUE(FramesUntil([&] { return quick && form; }, 200)) << "answered while the first is still held";
    EXPECT_FALSE(stalled.has_value());
    EXPECT_EQ(quick->status, 200);
    EXPECT_EQ(form->status, 201);
    server.Release();
    ASSERT_TRUE(FramesUntil([&] { return stalled.has_value(); }));
    EXPECT_EQ(stalled->body, "late");
}

TEST_F(HttpTransportTest, MoreRequestsThanPlacesWaitAndAllArrive) {
    // Sized once and never grown: the callbacks hold references to the elements, which a
    // reallocation would leave dangling.
    std::vector<std::optional<Http::Response>> held(Http::MaxParallel);
    for (auto& h : held) Http::Get(server.Url("/hold"), Keep(h));
    std::optional<Http::Response> queued;
    Http::Get(server.Url("/ok"), Keep(queued));
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == static_cast<size_t>(Http::MaxParallel); }));
    // Extra frames give the queued request time to go out wrongly before the check that it is
    // still waiting.
    StepFrames(5);
    EXPECT_FALSE(queued) << "every place is taken";
    server.Release();
    ASSERT_TRUE(FramesUntil([&] {
        for (auto& h : held)
            if (!h) return false;
        return queued.has_value();
    }));
    EXPECT_EQ(queued->status, 200);
}

TEST_F(HttpTransportTest, AConnectTimeoutBoundsTheConnectionOnly) {
    // A held answer is not a slow connection: the total timeout ends it.
    Http::Request req;
    req.url = server.Url("/hold");
    req.timeoutSeconds = 0.3f;
    req.connectTimeoutSeconds = 0.2f;
    std::optional<Http::Response> out;
    Http::Send(req, Keep(out));
    ASSERT_TRUE(FramesUntil([&] { return out.has_value(); }));
    // Status 0 stands for no HTTP answer at all.
    EXPECT_EQ(out->status, 0);
    EXPECT_NE(out->error.find("timed out"), std::string::npos) << out->error;
}

TEST_F(HttpTransportTest, APostIsNeverSentOnToAnotherOrigin) {
    LocalWebServer other;
    other.Answer("/steal", 200, "thanks");
    // By the HTTP standard 307 and 308 keep the method and body, while 301 and 302 may turn a POST
    // into a GET. A POST is refused for all four, so the outcome does not hang on the code.
    struct Case {
        int status;
    } cases[] = {{307}, {308}, {302}, {301}};
    for (const auto& c : cases) {
        server.Answer("/form", c.status, "", {{"Location", other.Url("/steal")}});
        std::optional<Http::Response> out;
        Http::PostForm(server.Url("/form"), {{"playerData", "the whole save"}}, Keep(out));
        ASSERT_TRUE(FramesUntil([&] { return out.has_value(); })) << c.status;
        EXPECT_FALSE(out->Succeeded()) << c.status;
        EXPECT_NE(out->error.find("another origin"), std::string::npos) << c.status << ": " << out->error;
        // The hop was not taken, so the final address is still the one that answered with the
        // redirect.
        EXPECT_EQ(out->finalUrl, server.Url("/form"));
    }
    EXPECT_TRUE(other.Requests().empty()) << "the other server never saw the body";
}

TEST_F(HttpTransportTest, RedirectsWithinTheOriginAreFollowedAndTheFinalAddressTraced) {
    // The Location is a bare path, so the client has to resolve it against the address it asked
    // for.
    server.Answer("/moved", 307, "", {{"Location", "/form-here"}});
    server.Answer("/form-here", 200, "stored");
    std::optional<Http::Response> post;
    Http::PostForm(server.Url("/moved"), {{"a", "1"}}, Keep(post));
    ASSERT_TRUE(FramesUntil([&] { return post.has_value(); }));
    EXPECT_TRUE(post->Succeeded()) << post->error;
    EXPECT_EQ(post->body, "stored");
    EXPECT_EQ(post->finalUrl, server.Url("/form-here"));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST") << "a 307 keeps the method and body";
    EXPECT_EQ(requests[1].body, "a=1");

    LocalWebServer other;
    other.Answer("/there", 200, "config");
    server.Answer("/get-moved", 302, "", {{"Location", other.Url("/there")}});
    std::optional<Http::Response> get;
    Http::Get(server.Url("/get-moved"), Keep(get));
    ASSERT_TRUE(FramesUntil([&] { return get.has_value(); }));
    EXPECT_EQ(get->body, "config") << "a GET may follow to another http origin";
    bool traced = false;
    for (auto& r : Trace::Records())
        if (r["type"] == "http" && r["url"] == other.Url("/there")) traced = true;
    EXPECT_TRUE(traced) << "the trace names the final address";

    // The address redirects to itself, so only a limit on the number of hops can end the request.
    server.Answer("/loop", 302, "", {{"Location", "/loop"}});
    std::optional<Http::Response> loop;
    Http::Get(server.Url("/loop"), Keep(loop));
    ASSERT_TRUE(FramesUntil([&] { return loop.has_value(); }));
    EXPECT_EQ(loop->error, "too many redirects");
}

TEST(HttpRedirectRuleTest, RedirectsAreCheckedHopByHop) {
    using Http::Method;
    struct Case {
        const char* from;
        const char* to;
        Method method;
        // A step down from https to http is refused even for a GET on the same host. Only a POST
        // is bound to its origin, which is scheme, host and port: 8443 differs from the https
        // default 443, while an explicit :443 or a host in capitals is still the same origin.
        const char* refusal;  // "" when followed
    } cases[] = {
        {"https://a.example/x", "http://a.example/x", Method::Get, "from https to http"},
        {"https://a.example/x", "http://b.example/x", Method::Post, "from https to http"},
        {"https://a.example/x", "https://b.example/y", Method::Get, ""},
        {"http://a.example/x", "https://a.example/x", Method::Get, ""},
        {"https://a.example/x", "https://a.example:8443/x", Method::Post, "another origin"},
        {"https://a.example/x", "https://A.EXAMPLE/y", Method::Post, ""},
        {"https://a.example/x", "https://a.example:443/y", Method::Post, ""},
        {"http://a.example/x", "https://a.example/x", Method::Post, "another origin"},
        {"https://a.example/x", "ftp://a.example/x", Method::Get, "only http and https"},
        {"https://a.example/x", "file:///etc/passwd", Method::Get, "only http and https"},
    };
    for (const auto& c : cases) {
        std::string refusal = Http::RedirectRefusal(c.from, c.to, c.method);
        // An empty expectation needs an exact comparison, because find("") matches any string and
        // would let a refusal pass.
        if (std::string(c.refusal).empty())
            EXPECT_EQ(refusal, "") << c.from << " -> " << c.to;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.from << " -> " << c.to << ": " << refusal;
    }
}

}  // namespace
