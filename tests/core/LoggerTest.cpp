/*
 * Checks where Logger sends a record: the console, the on-screen text, the trace or analytics. The
 * static shortcuts write to the console until a logger has called Init and become
 * Logger::Instance; from then on they go through that logger. Its Log appends to the on-screen
 * text and the trace, writes to the console for senders on the white list, and turns server
 * records into analytics events. The fixture replaces the console sink and analytics with
 * recorders, so tests compare what arrived in each place.
 */
#include <gtest/gtest.h>

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"
#include "support/EngineFixture.h"
#include "support/FakeAnalytics.h"

using namespace Vintrel;
using Engine::ConsoleLevel;

namespace {

struct ConsoleLine {
    ConsoleLevel level;
    std::string text;
    // Lets whole vectors of lines be compared, so extra, missing or reordered lines fail a test.
    bool operator==(const ConsoleLine&) const = default;
};

class LoggerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Console::SetSink([this](ConsoleLevel level, const std::string& text) {
            console.push_back({level, text});
        });
        TestSupport::InstallFakeAnalytics(analytics);
    }

    /// A logger in a fresh scene (the scene before it, and its loggers, go away).
    Logger* MakeLogger() { return NewScene().CreateObject("Logger")->AddComponent<Logger>(); }

    // LogToServer and parameters keep their defaults, so a record built here stays off analytics
    // unless a test sets the flag.
    static LogData Record(const std::string& message, LogLevel level, const std::string& sender) {
        LogData d;
        d.LogMessage = message;
        d.Level = level;
        d.LogSender = sender;
        return d;
    }

    std::vector<ConsoleLine> console;
    std::shared_ptr<TestSupport::FakeAnalytics> analytics = std::make_shared<TestSupport::FakeAnalytics>();
};

struct ShortcutCase {
    const char* name;
    void (*call)(const std::string&);
    LogLevel level;
    ConsoleLevel before;
    bool consoleAfterInit;  // LogError also writes a plain line once a logger is registered
};

TEST_F(LoggerTest, ShortcutsUseTheConsoleBeforeInitAndTheOnScreenLogAfter) {
    const ShortcutCase cases[] = {
        {"Log", &Logger::Log, LogLevel::Debug, ConsoleLevel::Log, false},
        {"LogInfo", &Logger::LogInfo, LogLevel::Info, ConsoleLevel::Log, false},
        {"LogWarning", &Logger::LogWarning, LogLevel::Warning, ConsoleLevel::Warning, false},
        {"LogError", &Logger::LogError, LogLevel::Error, ConsoleLevel::Log, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Registration is static; clearing it makes each pass begin unregistered, whatever the
        // pass before left.
        Logger::Instance = nullptr;
        Logger* logger = MakeLogger();
        console.clear();
        Engine::Trace::ClearRecords();

        // The logger exists but has not called Init, so creating one is not enough to redirect the
        // shortcuts.
        c.call("x");
        EXPECT_EQ(console, (std::vector<ConsoleLine>{{c.before, "x"}}));
        EXPECT_EQ(logger->LogText(), "");
        EXPECT_TRUE(Engine::Trace::Records().empty());

        logger->Init();
        console.clear();
        c.call("x");
        // The text carries a line break before each message, so even the first message starts with
        // one.
        EXPECT_EQ(logger->LogText(), "\nx");
        if (c.consoleAfterInit)
            EXPECT_EQ(console, (std::vector<ConsoleLine>{{ConsoleLevel::Log, "x"}}));
        else
            EXPECT_TRUE(console.empty());
        ASSERT_EQ(Engine::Trace::Records().size(), 1u);
        const Engine::Json& rec = Engine::Trace::Records()[0];
        EXPECT_EQ(rec["type"], "log");
        EXPECT_EQ(rec["message"], "x");
        // Dropping the first three letters of the name gives the level, as LogWarning gives
        // Warning. Plain Log would leave an empty text and is handled apart as Debug.
        EXPECT_EQ(rec["level"], std::string(c.name) == "Log" ? "Debug" : std::string(c.name).substr(3));
        EXPECT_EQ(rec["server"], false);
        EXPECT_FALSE(rec.contains("params"));
    }
}

TEST_F(LoggerTest, InitRegistersOnlyTheFirstLoggerAndClearsItsText) {
    Engine::Scene& scene = NewScene();
    Logger* first = scene.CreateObject("First")->AddComponent<Logger>();
    Logger* second = scene.CreateObject("Second")->AddComponent<Logger>();
    first->Init();
    Logger::LogInfo("a");
    // A first logger is already registered, so this call does not take over: "b" still reaches the
    // first one.
    second->Init();
    EXPECT_EQ(Logger::Instance.Get(), first);
    Logger::LogInfo("b");
    EXPECT_EQ(first->LogText(), "\na\nb");
    EXPECT_EQ(second->LogText(), "");
    // Calling Init again on the registered logger is allowed and wipes its text.
    first->Init();
    EXPECT_EQ(first->LogText(), "");

    // Once the registered logger is gone the shortcuts fall back to the console, and a new one may register.
    Engine::Destroy(&first->gameObject());
    // The destroyed logger is gone after this frame, and Instance then tests false instead of
    // pointing at a dead object.
    StepFrames(1);
    EXPECT_FALSE(Logger::Instance);
    console.clear();
    Logger::LogInfo("c");
    EXPECT_EQ(console, (std::vector<ConsoleLine>{{ConsoleLevel::Log, "c"}}));
    second->Init();
    EXPECT_EQ(Logger::Instance.Get(), second);
}

struct SenderCase {
    std::string sender;
    LogLevel level;
    std::optional<ConsoleLevel> channel;  // none: on-screen log only
};

// White-list matching is exact and case-sensitive: "Shop" passes and "shop" does not. A listed
// sender with a level outside the four named ones, such as 7, also gets no console line.
TEST_F(LoggerTest, ConsoleOutputOnlyForWhiteListedSenders) {
    Logger* logger = MakeLogger();
    logger->whiteList = {"LevelManager", "Shop"};
    logger->Init();
    const SenderCase cases[] = {
        {"LevelManager", LogLevel::Debug, ConsoleLevel::Log},
        {"LevelManager", LogLevel::Info, ConsoleLevel::Log},
        {"Shop", LogLevel::Warning, ConsoleLevel::Warning},
        {"Shop", LogLevel::Error, ConsoleLevel::Error},
        {"Shop", static_cast<LogLevel>(7), std::nullopt},
        {"AdsManager", LogLevel::Error, std::nullopt},
        {"shop", LogLevel::Info, std::nullopt},
        {"", LogLevel::Error, std::nullopt},
    };
    std::string expectedText;
    for (const auto& c : cases) {
        SCOPED_TRACE("sender '" + c.sender + "' level " + std::to_string(static_cast<int>(c.level)));
        console.clear();
        logger->Log(Record("line from " + c.sender, c.level, c.sender));
        expectedText += "\nline from " + c.sender;
        if (c.channel)
            EXPECT_EQ(console, (std::vector<ConsoleLine>{{*c.channel, "line from " + c.sender}}));
        else
            EXPECT_TRUE(console.empty());
    }
    EXPECT_EQ(logger->LogText(), expectedText);  // every record reaches the on-screen log
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(LoggerTest, ServerRecordsBecomeEventsWithAbsentOrEmptyParameters) {
    Logger* logger = MakeLogger();
    logger->whiteList = {"LevelManager"};
    logger->Init();

    LogData bare = Record("reward_revive", LogLevel::Info, "LevelManager");
    bare.LogToServer = true;
    // Copies of bare keep LogToServer set, so the three records differ in message and parameters
    // alone.
    LogData empty = bare;
    empty.LogMessage = "reward_doublecoins";
    // A present but empty list is kept apart from no list: it becomes an event with an empty
    // parameter list, and the trace shows params as an empty object.
    empty.parameters = std::vector<LogParameter>{};
    LogData full = bare;
    full.LogMessage = "level_completed";
    full.parameters = std::vector<LogParameter>{{"level_num", "Level 3"}, {"stars_collected", "3"}};
    for (const LogData& d : {bare, empty, full}) logger->Log(d);

    ASSERT_EQ(analytics->events.size(), 3u);
    EXPECT_EQ(analytics->events[0].name, "reward_revive");
    EXPECT_FALSE(analytics->events[0].parameters.has_value());
    EXPECT_EQ(analytics->events[1].name, "reward_doublecoins");
    ASSERT_TRUE(analytics->events[1].parameters.has_value());
    EXPECT_TRUE(analytics->events[1].parameters->empty());
    EXPECT_EQ(
        *analytics->events[2].parameters,
        (std::vector<FbAnalytics::Parameter>{{"level_num", std::string("Level 3")}, {"stars_collected", int64_t{3}}}));
    EXPECT_EQ(logger->LogText(), "\nreward_revive\nreward_doublecoins\nlevel_completed");
    // The logger writes nothing of its own; only the analytics wrapper's lines appear.
    EXPECT_EQ(console, (std::vector<ConsoleLine>{
                           {ConsoleLevel::Log, "Logging firebase event reward_revive"},
                           {ConsoleLevel::Log, "Logging firebase event reward_doublecoins with parameters"},
                           {ConsoleLevel::Log, "Logging firebase event level_completed with parameters"}}));

    const auto& records = Engine::Trace::Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["server"], true);
    EXPECT_FALSE(records[0].contains("params"));
    EXPECT_EQ(records[1]["params"], Engine::Json::object());
    EXPECT_EQ(records[2]["params"].dump(), R"({"level_num":"Level 3","stars_collected":3})");
    EXPECT_EQ(records[2]["level"], "Info");
}

struct ParamCase {
    std::string value;
    std::variant<int64_t, std::string> sent;
};

// A value becomes a number if the whole text is one decimal integer in the signed 32-bit range,
// with an optional sign and surrounding blanks. So 2147483647 converts and 2147483648, one higher,
// stays text; "12a" and "4.2" stay text as well.
TEST_F(LoggerTest, ParameterValuesReadingAs32BitIntegersAreSentAsNumbers) {
    const ParamCase cases[] = {
        {"42", int64_t{42}},
        {"-17", int64_t{-17}},
        {"+5", int64_t{5}},
        {" 8\t", int64_t{8}},
        {"007", int64_t{7}},
        {"2147483647", int64_t{2147483647}},
        {"-2147483648", int64_t{-2147483648LL}},
        {"2147483648", std::string("2147483648")},
        {"-2147483649", std::string("-2147483649")},
        {"99999999999999999999", std::string("99999999999999999999")},
        {"4.2", std::string("4.2")},
        {"", std::string("")},
        {" ", std::string(" ")},
        {"-", std::string("-")},
        {"1 2", std::string("1 2")},
        {"12a", std::string("12a")},
        {"0x10", std::string("0x10")},
        {"Level 3", std::string("Level 3")},
    };
    std::vector<LogParameter> in;
    // Keys are k0, k1 and so on, taken from the list's size before the push, so order is checked
    // too.
    for (const auto& c : cases) in.push_back({"k" + std::to_string(in.size()), c.value});
    std::vector<FbAnalytics::Parameter> out = Logger::ConvertToFBParams(in);
    // Stops here on a length mismatch, since the loop indexes both lists and the cases by the same
    // number.
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].name, in[i].key);
        EXPECT_EQ(out[i].value, cases[i].sent) << "value '" << cases[i].value << "'";
    }
}

TEST_F(LoggerTest, NothingHappensWhileLoggingIsOff) {
    Logger* logger = MakeLogger();
    logger->whiteList = {"Shop"};
    logger->Init();
    // Set after Init and used with a listed sender, so nothing but the switch can hold the output
    // back.
    Logger::isLogging = false;
    logger->Log(Record("quiet", LogLevel::Error, "Shop"));
    LogData server = Record("level_start", LogLevel::Debug, "");
    server.LogToServer = true;
    logger->Log(server);
    EXPECT_EQ(logger->LogText(), "");
    EXPECT_TRUE(console.empty());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(Engine::Trace::Records().empty());

    // isLogging and Instance are static and would carry over into later tests; the hook puts both
    // back.
    Engine::TestHooks::ResetAll();
    EXPECT_TRUE(Logger::isLogging);
    EXPECT_FALSE(Logger::Instance);
}

TEST_F(LoggerTest, RegisteredByNameWithItsWhiteList) {
    Engine::GameObject* go = NewScene().CreateObject("Root");
    // The component is created by its registered name, and the cast gives null if that name leads
    // to another type.
    auto* logger = dynamic_cast<Logger*>(go->AddComponent("Logger"));
    ASSERT_NE(logger, nullptr);
    Engine::Json j = Engine::Json::parse(R"({"whiteList":["Shop","AdsManager"]})");
    // In Read mode, Fields copies from the JSON into the component.
    Engine::FieldVisitor v(Engine::FieldVisitor::Mode::Read, j);
    logger->Fields(v);
    EXPECT_EQ(logger->whiteList, (std::vector<std::string>{"Shop", "AdsManager"}));
}

}  // namespace
