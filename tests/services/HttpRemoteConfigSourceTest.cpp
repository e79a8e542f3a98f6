/*
 * Checks how a web answer becomes a remote config result: a JSON object gives text values, a 429
 * or 503 with a readable Retry-After gives a throttle, and other answers give an error. The source
 * is tested alone first, then a table of answers, then the parsing of Retry-After, and at last the
 * config service that uses the source. A fetch reports through its callback while frames are
 * stepped, so the source must stay alive until the wait is over.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <thread>

#include "services/HttpRemoteConfigSource.h"
#include "support/CloudFixture.h"
#include "support/HttpWait.h"
#include "support/LocalWebServer.h"

using namespace Vintrel;
using TestSupport::FramesUntil;

namespace {

class HttpRemoteConfigSourceTest : public TestSupport::CloudTest {
protected:
    /// One fetch from `url`, waited for.
    RemoteFetchResult FetchFrom(const std::string& url) {
        // The source is local to this helper, and destroying it silences its callback, so the wait
        // has to finish before the function returns.
        HttpRemoteConfigSource source(url);
        std::optional<RemoteFetchResult> got;
        source.Fetch([&](const RemoteFetchResult& r) { got = r; });
        // EXPECT is used because a gtest ASSERT cannot return from a function with a result. If
        // the wait fails, the caller gets a default result instead of reading an empty optional.
        EXPECT_TRUE(FramesUntil([&] { return got.has_value(); }));
        return got.value_or(RemoteFetchResult{});
    }

    TestSupport::LocalWebServer server;
};

TEST_F(HttpRemoteConfigSourceTest, AnObjectAnswerGivesEveryValueAsTextOnTheGameThread) {
    // One value of each JSON kind. Strings come out unescaped and without their quotes, while
    // numbers, booleans, the nested object and null come out as their JSON text, so 40 becomes
    // "40".
    server.Answer("/config", 200,
                  R"({"message":"{\"isActive\":true}","version_number":"1.2.0","level_cap":40,"ad_gap":2.5,)"
                  R"("force_update":true,"ads_data":{"timeBTWInterstitials":30},"nothing":null,"empty":""})");
    // The address has a query, but the server matches and records the path without it, so the
    // checks below compare with "/config" alone.
    HttpRemoteConfigSource source(server.Url("/config?app=cragline"));
    std::optional<RemoteFetchResult> got;
    // A default thread id belongs to no running thread, so the comparison below can pass only if
    // the callback stored a real one.
    std::thread::id thread;
    source.Fetch([&](const RemoteFetchResult& r) {
        got = r;
        thread = std::this_thread::get_id();
    });
    EXPECT_FALSE(got) << "never inside Fetch";
    ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_FALSE(got->throttled);
    EXPECT_EQ(got->error, "");
    const std::map<std::string, std::string> expected = {{"message", "{\"isActive\":true}"},
                                                         {"version_number", "1.2.0"},
                                                         {"level_cap", "40"},
                                                         {"ad_gap", "2.5"},
                                                         {"force_update", "true"},
                                                         {"ads_data", R"({"timeBTWInterstitials":30})"},
                                                         {"nothing", "null"},
                                                         {"empty", ""}};
    EXPECT_EQ(got->values, expected);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/config") << "the configured address, nothing added";
    EXPECT_EQ(requests[0].body, "");
}

// One answer and the result it must give. `seconds` is the expected throttle time, 0 where there
// is no throttle, and `errorHas` is a piece of the error text, looked for only when the fetch is
// not ok.
struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    const char* retryAfter;  // nullptr: no header
    bool ok;
    bool throttled;
    double seconds;
    const char* errorHas;
};

class HttpRemoteConfigAnswerTest : public HttpRemoteConfigSourceTest,
                                   public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpRemoteConfigAnswerTest, TheAnswerDecidesTheFetch) {
    const AnswerCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> headers;
    // A null pointer means that no header is sent, and it must not reach the string constructor,
    // which needs real text.
    if (c.retryAfter) headers.emplace_back("Retry-After", c.retryAfter);
    server.Answer("/config", c.status, c.body, headers);
    RemoteFetchResult r = FetchFrom(server.Url("/config"));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.throttled, c.throttled);
    EXPECT_DOUBLE_EQ(r.throttleSeconds, c.seconds);
    if (!c.ok) {
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        // A failed fetch must bring no values at all, not even part of a body that was cut off.
        EXPECT_TRUE(r.values.empty());
    }
}

// An empty object is a success without values, yet a 204 is a failure here, unlike in the
// analytics upload. A throttle needs both a 429 or 503 and a readable Retry-After: 429 with "120"
// gives 120 seconds, 429 with "soon" is a plain error, and so is 500 with "30". A wait of "0" or a
// past date still counts as a throttle, of 0 seconds.
INSTANTIATE_TEST_SUITE_P(
    HttpRemoteConfig, HttpRemoteConfigAnswerTest,
    ::testing::Values(
        AnswerCase{"EmptyObject", 200, "{}", nullptr, true, false, 0, ""},
        AnswerCase{"Array", 200, R"(["message"])", nullptr, false, false, 0, "could not be read"},
        AnswerCase{"Text", 200, R"("message")", nullptr, false, false, 0, "could not be read"},
        AnswerCase{"NotJson", 200, "<html>maintenance</html>", nullptr, false, false, 0, "could not be read"},
        AnswerCase{"CutShort", 200, R"({"message":"Hel)", nullptr, false, false, 0, "could not be read"},
        AnswerCase{"EmptyBody", 200, "", nullptr, false, false, 0, "could not be read"},
        AnswerCase{"NoContent", 204, "", nullptr, false, false, 0, "HTTP status 204"},
        AnswerCase{"NotFound", 404, "{}", nullptr, false, false, 0, "HTTP/1.1 404 Not Found"},
        AnswerCase{"ServerError", 500, "{}", nullptr, false, false, 0, "HTTP/1.1 500 Internal Server Error"},
        AnswerCase{"TooManyRequests", 429, "", "120", false, true, 120, ""},
        AnswerCase{"Unavailable", 503, "", "30", false, true, 30, ""},
        AnswerCase{"RetryNow", 429, "", "0", false, true, 0, ""},
        AnswerCase{"RetryAfterAPastDate", 503, "", "Wed, 21 Oct 2015 07:28:00 GMT", false, true, 0, ""},
        AnswerCase{"UnavailableWithoutRetryAfter", 503, "", nullptr, false, false, 0, "503"},
        AnswerCase{"TooManyWithUnreadableRetryAfter", 429, "", "soon", false, false, 0, "429"},
        AnswerCase{"RetryAfterOnAnotherStatus", 500, "", "30", false, false, 0, "500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRemoteConfigSourceTest, ARefusedConnectionIsAFailedFetch) {
    TestSupport::RefusingPort refusing;
    RemoteFetchResult r = FetchFrom(refusing.Url("/config"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.throttled);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
}

TEST_F(HttpRemoteConfigSourceTest, AnAddressThatIsNotHttpNeverLeavesTheGame) {
    RemoteFetchResult r = FetchFrom("file:///etc/passwd");
    EXPECT_FALSE(r.ok);
    // The text tells this refusal apart from a network failure; the result still arrives through
    // the callback like that of other fetches.
    EXPECT_NE(r.error.find("address refused"), std::string::npos) << r.error;
}

TEST_F(HttpRemoteConfigSourceTest, ASourceDestroyedMidFetchNeverAnswers) {
    int calls = 0;
    {
        HttpRemoteConfigSource source(server.Url("/hold"));
        source.Fetch([&](const RemoteFetchResult&) { ++calls; });
        // The request must have reached the server before the scope closes; otherwise the source
        // might be destroyed before its fetch was really under way.
        ASSERT_TRUE(FramesUntil([&] { return !server.Requests().empty(); })) << "the fetch is running";
    }
    server.Release();
    EXPECT_TRUE(FramesUntil([] { return Engine::Http::PendingCount() == 0; }));
    StepFrames(5);
    EXPECT_EQ(calls, 0);
}

// Needs no fixture, since the parser is a static function that works on the header text alone.
TEST(HttpRetryAfterTest, SecondsOrADateElseNothing) {
    // The text must be a whole, unsigned number of seconds or a full date ending in GMT. "1.5",
    // "-5" and "12 s" therefore give nothing, and so does the date without its zone, while a past
    // date gives 0 and not a negative time.
    struct Case {
        const char* value;
        std::optional<double> seconds;
    } cases[] = {
        {"120", 120.0},
        {"0", 0.0},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"12 s", std::nullopt},
        {"soon", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 0.0},
        {"Wed, 21 Oct 2015 07:28:00", std::nullopt},
    };
    // Comparing optionals keeps "no value" apart from 0 seconds, which mean different things to
    // the fetch.
    for (const auto& c : cases) EXPECT_EQ(HttpRemoteConfigSource::RetryAfterSeconds(c.value), c.seconds) << c.value;

    std::time_t later = std::time(nullptr) + 600;
    char date[64];
    std::tm tm{};
    // The header date is in GMT, so local time here would shift the result by the machine's zone.
    gmtime_r(&later, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    auto seconds = HttpRemoteConfigSource::RetryAfterSeconds(date);
    ASSERT_TRUE(seconds) << date;
    // The date is 600 seconds ahead when it is made, and time only passes until it is parsed, so
    // 600 is the upper limit; the lower one leaves ten seconds for a slow run.
    EXPECT_GT(*seconds, 590);
    EXPECT_LE(*seconds, 600);
}

// The service behind the wrappers, fed by the web source: values arrive for activation, and a
// throttling answer keeps later fetches off the network for the time it asked.
TEST_F(HttpRemoteConfigSourceTest, TheServiceActivatesFetchedValuesAndHonoursAThrottle) {
    LocalRemoteConfig& config = cloud->remoteConfig;
    config.SetSource(std::make_shared<HttpRemoteConfigSource>(server.Url("/config")));
    server.Answer("/config", 200, R"({"version_number":"2.0.0"})");
    std::optional<TaskStatus> fetched;
    config.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    ASSERT_TRUE(FramesUntil([&] { return fetched.has_value(); }));
    EXPECT_EQ(*fetched, TaskStatus::Completed);
    EXPECT_EQ(config.Info().LastFetchStatus, FetchStatus::Success);
    // Fetched values are not yet the active ones, so activation comes first, and RunPending
    // carries out posted work before the value is read.
    config.ActivateAsync(nullptr);
    RunPending();
    EXPECT_EQ(config.GetValue("version_number").StringValue(), "2.0.0");

    server.Answer("/config", 500, "");
    // Without the reset the next wait would end at once on the status of the previous fetch.
    fetched.reset();
    config.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    ASSERT_TRUE(FramesUntil([&] { return fetched.has_value(); }));
    EXPECT_EQ(*fetched, TaskStatus::Faulted);
    EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Error);
    // A plain 500 is an error without a throttle, so the next fetch may go out at once.
    EXPECT_EQ(config.Info().ThrottledEndTime, 0);

    server.Answer("/config", 429, "", {{"Retry-After", "3600"}});
    fetched.reset();
    config.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    ASSERT_TRUE(FramesUntil([&] { return fetched.has_value(); }));
    EXPECT_EQ(*fetched, TaskStatus::Faulted);
    EXPECT_EQ(config.Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(config.Info().LastFetchFailureReason, FetchFailureReason::Throttled);
    double now = Engine::Time().RealTimeSinceStart();
    // The end time is on the clock that counts from the start of the run. The answer was handled
    // slightly before `now` was read, hence the tolerance of one second.
    EXPECT_NEAR(config.Info().ThrottledEndTime, now + 3600, 1);

    fetched.reset();
    config.FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    // No frames are waited for here: the refusal needs no network and arrives with the posted work
    // alone.
    RunPending();
    EXPECT_EQ(fetched, TaskStatus::Faulted);
    // The three requests are those answered with 200, 500 and 429; the fourth fetch must add
    // nothing here or to serverFetches.
    EXPECT_EQ(server.Requests().size(), 3u) << "the throttled fetch never went out";
    EXPECT_EQ(config.serverFetches, 3);
    EXPECT_EQ(config.GetValue("version_number").StringValue(), "2.0.0") << "the active values stay";
}

}  // namespace
