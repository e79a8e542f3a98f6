/*
 * Exercises the HTTP client against a small web server on the same machine. Requests are queued
 * and run by a worker, and their callbacks fire on the game thread while a frame is stepped, so
 * the tests alternate between waiting for results and stepping frames. Most of them keep what the
 * callback received in an Outcome and compare it with what the server recorded. Failures,
 * cancelling, shutdown and sending from inside a callback are covered the same way. The remaining
 * tests call the form encoding, address check and header helpers directly, with no server.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/http/Http.h"
#include "engine/http/HttpShared.h"
#include "engine/platform/Trace.h"
#include "support/EngineFixture.h"
#include "support/LocalWebServer.h"

using namespace Engine;
using TestSupport::LocalWebServer;

namespace {

class HttpTest : public TestSupport::EngineTest {
protected:
    /// Runs frames until `done` holds, letting the worker finish between frames; bounded.
    template <class Pred>
    bool FramesUntil(Pred done, int maxFrames = 400) {
        // The wait lets the worker make progress and the frame delivers what it finished; neither
        // alone would make a callback run. The limit turns a lost request into a failed test
        // instead of a hang.
        for (int k = 0; k < maxFrames && !done(); ++k) {
            Http::WaitForResult(0.05);
            StepFrames(1);
        }
        // Asked once more because the loop can end on its frame limit just after the last frame
        // made the condition true.
        return done();
    }

    /// Sends a request and keeps what its callback got.
    struct Outcome {
        // Empty until the callback has run, so tests wait for calls to rise before they use it.
        std::optional<Http::Response> response;
        std::thread::id thread;
        int calls = 0;
    };
    // The callback holds a reference to out, so the Outcome must neither move nor be destroyed
    // while its request can still be delivered. The response is copied because the callback only
    // gets a reference to it.
    Http::Callback Keep(Outcome& out) {
        return [&out](const Http::Response& r) {
            out.response = r;
            out.thread = std::this_thread::get_id();
            ++out.calls;
        };
    }

    // GoogleTest builds a new fixture for each test, so the recorded requests start out empty
    // every time.
    LocalWebServer server;
};

TEST_F(HttpTest, AGetIsDeliveredOnTheGameThreadAtTheNextFrameOnly) {
    Outcome out;
    Http::Get(server.Url("/ok"), Keep(out));
    EXPECT_EQ(out.calls, 0) << "never inside Send";
    // Waits for the worker without stepping a frame, which separates "finished" from "delivered".
    ASSERT_TRUE(Http::WaitForResult(10));
    EXPECT_EQ(out.calls, 0) << "a finished result waits for a frame";
    StepFrames(1);
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_EQ(out.response->status, 200);
    EXPECT_EQ(out.response->body, "ok");
    EXPECT_EQ(out.response->error, "");
    EXPECT_TRUE(out.response->Succeeded());
    // Extra frames would expose a result that stays queued after its delivery.
    StepFrames(3);
    EXPECT_EQ(out.calls, 1) << "delivered once";
    EXPECT_EQ(Http::PendingCount(), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");

    auto records = Trace::Records();
    // The last http record decides the value, which is enough here because one request was sent.
    bool traced = false;
    for (auto& r : records)
        if (r["type"] == "http") traced = r["status"] == 200 && r["ok"] == true && r["method"] == "GET";
    EXPECT_TRUE(traced);
}

// One row per way a request can fail. The status is 0 when no HTTP answer arrived, and errorHas is
// a part of the message rather than all of it: "onnect" matches both "Connect" and "connect".
struct FailureCase {
    const char* name;
    enum class Target { Status404, Status500, Refused, Timeout, FileScheme, NoScheme } target;
    long status;
    const char* errorHas;
    // Tells a request that the server saw, even if it never answered, from one that ended before
    // reaching it.
    bool reachesServer;
};

class HttpFailureTest : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, AFailureIsReportedWithItsReason) {
    const FailureCase& c = GetParam();
    TestSupport::RefusingPort refusing;
    std::string url;
    float timeout = 10;
    switch (c.target) {
        case FailureCase::Target::Status404:
            url = server.Url("/status/404");
            break;
        case FailureCase::Target::Status500:
            url = server.Url("/status/500");
            break;
        case FailureCase::Target::Refused:
            url = refusing.Url("/ok");
            break;
        case FailureCase::Target::Timeout:
            // The server records this request but holds back its answer, so the short timeout ends
            // it: the status is 0, yet one request was received.
            url = server.Url("/hold");
            timeout = 0.2f;
            break;
        case FailureCase::Target::FileScheme:
            url = "file:///etc/passwd";
            break;
        case FailureCase::Target::NoScheme:
            url = "127.0.0.1/ok";
            break;
    }
    Outcome out;
    Http::Get(url, Keep(out), timeout);
    // Addresses that are refused outright also report through the callback in a frame, so all rows
    // can be waited for in the same way.
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_FALSE(out.response->Succeeded());
    EXPECT_EQ(out.response->status, c.status);
    EXPECT_NE(out.response->error.find(c.errorHas), std::string::npos) << out.response->error;
    EXPECT_EQ(server.Requests().size(), c.reachesServer ? 1u : 0u);
}

// The last argument names each case after its row, which is why the names are unique and made of
// letters only.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpFailureTest,
    ::testing::Values(FailureCase{"NotFound", FailureCase::Target::Status404, 404, "HTTP/1.1 404 Not Found", true},
                      FailureCase{"ServerError", FailureCase::Target::Status500, 500,
                                  "HTTP/1.1 500 Internal Server Error", true},
                      FailureCase{"ConnectionRefused", FailureCase::Target::Refused, 0, "onnect", false},
                      FailureCase{"Timeout", FailureCase::Target::Timeout, 0, "timed out", true},
                      FailureCase{"FileScheme", FailureCase::Target::FileScheme, 0, "address refused", false},
                      FailureCase{"NoScheme", FailureCase::Target::NoScheme, 0, "address refused", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, AFormPostCarriesEncodedFieldsInOrderInTheBodyOnly) {
    // Each value tests a different risk: separators used as data, bytes outside ASCII, an empty
    // value that must still be sent, and a key and value with reserved characters and a line
    // break.
    const Http::Fields fields = {{"entry.1", "a b&c=d+e"},
                                 {"entry.2", "caf\xC3\xA9 \xF0\x9F\xA7\x97"},
                                 {"entry.3", ""},
                                 {"x?y", "100%\r\nInjected: yes"}};
    Outcome out;
    Http::PostForm(server.Url("/ok"), fields, Keep(out));
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.response->Succeeded()) << out.response->error;
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& got = requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/ok") << "nothing is added to the address";
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    // Header gives an empty string for a name that was not sent, so this shows the line break
    // stayed inside the body.
    EXPECT_EQ(got.Header("Injected"), "");
    // Encoding works byte by byte: a space becomes %20 and not a plus, "+" becomes %2B, the bytes
    // C3 A9 become %C3%A9, and the line break becomes %0D%0A. Keys are encoded too, so "x?y" turns
    // into "x%3Fy".
    EXPECT_EQ(
        got.body,
        "entry.1=a%20b%26c%3Dd%2Be&entry.2=caf%C3%A9%20%F0%9F%A7%97&entry.3=&x%3Fy=100%25%0D%0AInjected%3A%20yes");
    EXPECT_EQ(got.form, fields) << "the server decodes exactly what was given";
}

TEST_F(HttpTest, AJsonPostAndExtraHeadersReachTheServer) {
    Http::Request req;
    req.method = Http::Method::Post;
    req.url = server.Url("/ok");
    req.body = R"({"score":3,"name":"Ann"})";
    req.contentType = "application/json";
    req.headers = {{"X-Game", "Cragline"}};
    Outcome out;
    Http::Send(req, Keep(out));
    Outcome json;
    Http::PostJson(server.Url("/status/201"), "[1,2]", Keep(json));
    // Both must finish before the server's list is read, or it might hold just one of them.
    ASSERT_TRUE(FramesUntil([&] { return json.calls > 0 && out.calls > 0; }));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both run at once, so the server may see them in either order.
    if (requests[0].path != "/ok") std::swap(requests[0], requests[1]);
    EXPECT_EQ(requests[0].body, req.body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("X-Game"), "Cragline");
    EXPECT_EQ(requests[1].body, "[1,2]");
    EXPECT_EQ(json.response->status, 201);
    EXPECT_TRUE(json.response->Succeeded());
}

TEST_F(HttpTest, AHeaderWithALineBreakIsRefusedBeforeSending) {
    Http::Request req;
    req.url = server.Url("/ok");
    // Sent as it stands, the value would end its own line and start a second header. The request
    // is refused as a whole, and the reason still arrives through the callback.
    req.headers = {{"X-Note", "a\r\nInjected: yes"}};
    Outcome out;
    Http::Send(req, Keep(out));
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.response->Succeeded());
    EXPECT_EQ(out.response->error, "bad header name or value");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTest, ManyQueuedRequestsAreEachDeliveredOnceWithTheirOwnResult) {
    TestSupport::RefusingPort refusing;
    std::vector<int> delivered;
    std::vector<long> statuses;
    constexpr int Count = 24;
    for (int k = 0; k < Count; ++k) {
        // Mixes four outcomes by number: k=3 is refused by the port, k=4 has a scheme that is not
        // allowed, k=6 gets 200 and k=7 gets 500.
        std::string url = k % 5 == 3   ? refusing.Url("/ok")
                          : k % 5 == 4 ? "ftp://127.0.0.1/x"
                          : k % 2      ? server.Url("/status/500")
                                       : server.Url("/ok");
        Http::Get(url, [k, &delivered, &statuses](const Http::Response& r) {
            delivered.push_back(k);
            statuses.push_back(r.status);
        });
    }
    // Requests that are going to be refused count as pending as well, since their callbacks have
    // not run yet.
    EXPECT_EQ(Http::PendingCount(), Count);
    ASSERT_TRUE(FramesUntil([&] { return static_cast<int>(delivered.size()) == Count; }, 2000));
    // Several run at once, so they arrive in the order they finish.
    std::vector<long> byRequest(Count, -1);
    // Both lists grow together in the callback, so index n describes one delivery. Sorting by
    // request number leaves -1 where nothing arrived; a request delivered twice among the 24 would
    // leave such a gap for another.
    for (size_t n = 0; n < delivered.size(); ++n) byRequest[static_cast<size_t>(delivered[n])] = statuses[n];
    for (int k = 0; k < Count; ++k) {
        // The rule used to choose the address, read backwards: remainders 3 and 4 never get an
        // HTTP status, and the rest go by odd or even.
        long want = k % 5 >= 3 ? 0 : k % 2 ? 500 : 200;
        EXPECT_EQ(byRequest[static_cast<size_t>(k)], want) << "request " << k;
    }
    EXPECT_EQ(Http::PendingCount(), 0);
}

TEST_F(HttpTest, ACancelledRequestNeverCallsBackWhetherQueuedOrRunning) {
    // Every place is taken by a held request, so the next ones wait in the queue.
    std::vector<Outcome> held(Http::MaxParallel);
    std::vector<Http::RequestId> running;
    for (auto& h : held) running.push_back(Http::Get(server.Url("/hold"), Keep(h)));
    Outcome queued, after;
    Http::RequestId waiting = Http::Get(server.Url("/ok"), Keep(queued));
    Http::Get(server.Url("/status/204"), Keep(after));
    // Once the server has seen them all, running[0] is known to be in progress and waiting is
    // known to be still queued, so the two cancels below cover both states.
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == held.size(); })) << "the held requests run";
    EXPECT_TRUE(Http::Cancel(waiting));
    // Frees the one place that lets the 204 request run, as the server is still holding the
    // others.
    EXPECT_TRUE(Http::Cancel(running[0]));
    EXPECT_FALSE(Http::Cancel(running[0])) << "already gone";
    ASSERT_TRUE(FramesUntil([&] { return after.calls > 0; })) << "the worker moves on without the server answering";
    EXPECT_EQ(after.response->status, 204);
    // A few more frames give a stray callback from a cancelled request time to show up.
    StepFrames(5);
    EXPECT_EQ(held[0].calls, 0);
    EXPECT_EQ(queued.calls, 0);
    // An id that was not handed out in this test is reported as not found.
    EXPECT_FALSE(Http::Cancel(12345));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), held.size() + 1);
    EXPECT_EQ(requests.back().path, "/status/204") << "the cancelled queued request was never sent";
    // Ends the other held requests while held still exists, because their callbacks refer to it.
    for (size_t k = 1; k < running.size(); ++k) Http::Cancel(running[k]);
}

TEST_F(HttpTest, ShutdownDropsPendingRequestsJoinsAndTheNextRequestStartsAgain) {
    // Every place is taken by a held request, so the last one waits in the queue.
    std::vector<Outcome> held(Http::MaxParallel);
    for (auto& h : held) Http::Get(server.Url("/hold"), Keep(h));
    Outcome queued;
    Http::Get(server.Url("/ok"), Keep(queued));
    // Makes sure Shutdown meets requests that are really in progress, plus one that is still
    // queued.
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == held.size(); }));
    Http::Shutdown();  // returns although the server still holds the requests
    EXPECT_EQ(Http::PendingCount(), 0);
    // Released only after Shutdown, so the frames below would show any late answer that still
    // found its way to a callback.
    server.Release();
    StepFrames(5);
    for (const auto& h : held) EXPECT_EQ(h.calls, 0);
    EXPECT_EQ(queued.calls, 0);

    Outcome again;
    // No separate start call is needed: sending is enough to get going again after Shutdown.
    Http::Get(server.Url("/ok"), Keep(again));
    ASSERT_TRUE(FramesUntil([&] { return again.calls > 0; }));
    EXPECT_EQ(again.response->status, 200);
}

TEST_F(HttpTest, ACallbackMaySendTheNextRequest) {
    Outcome second;
    // The inner request is added while a delivery is in progress, so the client must cope with its
    // pending list changing inside a callback.
    Http::Get(server.Url("/status/202"), [&](const Http::Response&) { Http::Get(server.Url("/ok"), Keep(second)); });
    ASSERT_TRUE(FramesUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(second.response->body, "ok");
}

// Letters, digits and "-._~" pass through unchanged and other bytes become %XX. No fields give an
// empty body, while one field with an empty name and value still gives "=".
TEST(HttpEncodeTest, FormEncodingTable) {
    struct Case {
        Http::Fields fields;
        std::string body;
    } cases[] = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {{{"k", "-._~AZaz09"}}, "k=-._~AZaz09"},
        {{{"k", " !\"#$%&'()*+,/:;=?@[]"}}, "k=%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
        {{{"k", "\xC3\xBC"}}, "k=%C3%BC"},
        {{{"k", "line\nbreak"}}, "k=line%0Abreak"},
        {{{"", ""}}, "="},
    };
    for (const auto& c : cases) EXPECT_EQ(Http::EncodeForm(c.fields), c.body);
}

TEST(HttpEncodeTest, OnlyHttpAndHttpsAddressesAreAllowed) {
    EXPECT_TRUE(Http::IsAllowedUrl("https://docs.google.com/forms/d/e/x/formResponse"));
    EXPECT_TRUE(Http::IsAllowedUrl("http://127.0.0.1:8080/form"));
    // Besides other schemes, this refuses a missing scheme, an address with no host, and one with
    // a user name before the host.
    for (const char* bad : {"", "ftp://host/x", "file:///etc/passwd", "javascript:alert(1)", "//host/x", "https://",
                            "https://user@host/x", "gopher://host"})
        EXPECT_FALSE(Http::IsAllowedUrl(bad)) << bad;
}

}  // namespace

namespace {

TEST_F(HttpTest, AResponseCarriesTheServersHeadersFoundByNameInAnyCase) {
    // Set up before the request is sent, so the server has this answer ready. The spaces around
    // "padded" are there to show that values arrive trimmed.
    server.Answer("/headers", 503, "busy", {{"Retry-After", "120"}, {"X-Note", " padded "}});
    Outcome out;
    Http::Get(server.Url("/headers"), Keep(out));
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.response->status, 503);
    EXPECT_EQ(out.response->Header("Retry-After"), "120");
    EXPECT_EQ(out.response->Header("retry-after"), "120");
    EXPECT_EQ(out.response->Header("x-note"), "padded");
    // Not among the headers given to Answer, so it comes from the server itself.
    EXPECT_EQ(out.response->Header("Content-Type"), "application/json");
    // A missing header reads as an empty string, the same as one with an empty value.
    EXPECT_EQ(out.response->Header("X-Missing"), "");

    TestSupport::RefusingPort refusing;
    Outcome none;
    Http::Get(refusing.Url("/headers"), Keep(none));
    ASSERT_TRUE(FramesUntil([&] { return none.calls > 0; }));
    EXPECT_TRUE(none.response->headers.empty()) << "no answer, no headers";
}

}  // namespace

namespace {

// The checks both transports (libcurl, the browser's fetch) make before sending anything.
TEST(HttpSharedTest, RequestsThatCouldSmuggleAHeaderOrLeaveTheWebAreRefused) {
    // An empty refusal means the request may be sent. The bad rows put a line break in a name, a
    // value or the content type, or use an empty name or one with a colon, which would shift where
    // the name ends.
    struct Case {
        const char* url;
        Http::Fields headers;
        const char* contentType;
        Http::Method method;
        const char* refusal;
    } cases[] = {
        {"https://host/x", {{"X-Game", "Cragline"}}, "application/json", Http::Method::Post, ""},
        {"file:///etc/passwd", {}, "", Http::Method::Get, "address refused: only http and https addresses are allowed"},
        {"https://host/x", {{"", "v"}}, "", Http::Method::Get, "bad header name or value"},
        {"https://host/x", {{"X-A: b", "v"}}, "", Http::Method::Get, "bad header name or value"},
        {"https://host/x", {{"X-A", "v\nX-B: w"}}, "", Http::Method::Get, "bad header name or value"},
        {"https://host/x", {{"X-A\r", "v"}}, "", Http::Method::Get, "bad header name or value"},
        {"https://host/x", {}, "text/plain\r\nX-B: w", Http::Method::Post, "bad content type"},
    };
    for (const auto& c : cases) {
        Http::Request r;
        r.headers = c.headers;
        r.contentType = c.contentType;
        // Address and method are passed separately, and r.url and r.method are left at their
        // defaults, so the check has to go by the arguments.
        EXPECT_EQ(Http::Shared::Refusal(r, c.url, c.method), c.refusal) << c.url << " " << c.contentType;
    }
}

TEST(HttpSharedTest, TheContentTypeIsSentWithAPostOnlyAfterTheRequestsOwnHeaders) {
    Http::Request r;
    r.headers = {{"X-Game", "Cragline"}};
    r.contentType = "application/json";
    // The same request is asked for twice with different methods: the content type describes a
    // body, so it is left out for Get even though the request has one set.
    EXPECT_EQ(Http::Shared::HeaderLines(r, Http::Method::Post),
              (Http::Fields{{"X-Game", "Cragline"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(Http::Shared::HeaderLines(r, Http::Method::Get), (Http::Fields{{"X-Game", "Cragline"}}));
}

// ReadHeaderLine adds to the list and returns true only for a line with a name before a colon. The
// status line, the blank line and the nameless line add nothing, which leaves two entries.
TEST(HttpSharedTest, HeaderLinesAreReadTrimmedAndOtherLinesSkipped) {
    Http::Fields headers;
    EXPECT_TRUE(Http::Shared::ReadHeaderLine("Retry-After:  120 \r\n", headers));
    // Only the first colon splits the line, so those inside the address stay in the value. The
    // missing line ending is accepted too.
    EXPECT_TRUE(Http::Shared::ReadHeaderLine("Location: https://host/a:b", headers));
    EXPECT_FALSE(Http::Shared::ReadHeaderLine("HTTP/1.1 200 OK\r\n", headers));
    EXPECT_FALSE(Http::Shared::ReadHeaderLine("\r\n", headers));
    EXPECT_FALSE(Http::Shared::ReadHeaderLine(": no name", headers));
    EXPECT_EQ(headers, (Http::Fields{{"Retry-After", "120"}, {"Location", "https://host/a:b"}}));
}

}  // namespace
