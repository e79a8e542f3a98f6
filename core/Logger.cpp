/*
 * Takes a log record along one path: the screen text, then the trace, then either analytics or the
 * console. The static shortcuts wrap their text in a record without a sender and pass it to the
 * instance that Init registered, or use the console when there is none. Parameter values go
 * through the same conversion for analytics and for the trace, so both show the same types.
 */
#include "core/Logger.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <variant>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace Vintrel {

Engine::Ref<Logger> Logger::Instance;
bool Logger::isLogging = true;

namespace {

const Engine::Registrar<Logger> registrar("Logger");
// The hook puts both statics back to their starting values.
const bool resetRegistered = Engine::TestHooks::Add([] {
    Logger::Instance = nullptr;
    Logger::isLogging = true;
});

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// A 32-bit signed decimal integer with optional sign and surrounding white space, nothing else.
std::optional<int32_t> ParseInt32(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
    // Blank text or a lone sign has no digits and is not a number.
    if (b == e) return std::nullopt;
    int64_t value = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value cannot outgrow 64 bits however long the text is. The
        // limit is one past INT32_MAX because the sign is applied later: "-2147483648" passes here
        // and below, while "2147483648" passes here and is refused below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    // Reached only by a value outside the enumerators; WriteTrace then writes the raw number.
    return nullptr;
}

}  // namespace

void Logger::Init() {
    if (!Instance) Instance = this;
    logTxt.clear();
}

void Logger::Log(const LogData& logData) {
    if (!isLogging) return;
    // Done before routing, so records that leave early below still reach the screen text and the
    // trace.
    logTxt += "\n";
    logTxt += logData.LogMessage;
    WriteTrace(logData);

    if (logData.LogToServer) {
        if (logData.parameters)
            FbAnalytics::LogEvent(logData.LogMessage, ConvertToFBParams(*logData.parameters));
        else
            FbAnalytics::LogEvent(logData.LogMessage);
        // Server records stop here, even when their sender is on the white list.
        return;
    }
    // Records from LogMessage, and so from the static shortcuts, carry no sender and end here.
    if (logData.LogSender.empty()) return;
    if (std::find(whiteList.begin(), whiteList.end(), logData.LogSender) == whiteList.end()) return;
    switch (logData.Level) {
        case LogLevel::Debug:
        case LogLevel::Info:
            Engine::Console::Log(logData.LogMessage);
            break;
        case LogLevel::Warning:
            Engine::Console::Warning(logData.LogMessage);
            break;
        case LogLevel::Error:
            Engine::Console::Error(logData.LogMessage);
            break;
        default:
            break;  // a level outside the four writes nothing
    }
}

void Logger::LogMessage(const std::string& message, LogLevel level) {
    LogData data;
    data.LogMessage = message;
    data.Level = level;
    Log(data);
}

std::vector<FbAnalytics::Parameter> Logger::ConvertToFBParams(const std::vector<LogParameter>& parameters) {
    std::vector<FbAnalytics::Parameter> out;
    out.reserve(parameters.size());
    for (const LogParameter& p : parameters) {
        // " 42 " becomes the number 42, while "4.2", "12a" and "3000000000" stay text, unchanged.
        if (auto number = ParseInt32(p.value))
            out.push_back({p.key, static_cast<int64_t>(*number)});
        else
            out.push_back({p.key, p.value});
    }
    return out;
}

void Logger::WriteTrace(const LogData& logData) const {
    if (!Engine::Trace::Active()) return;
    Engine::Json fields = Engine::Json::object();
    fields["message"] = logData.LogMessage;
    if (const char* name = LevelName(logData.Level))
        fields["level"] = name;
    else
        fields["level"] = static_cast<int>(logData.Level);
    fields["server"] = logData.LogToServer;
    if (!logData.LogSender.empty()) fields["sender"] = logData.LogSender;
    if (logData.parameters) {
        Engine::Json params = Engine::Json::object();
        // Keyed by name, so a repeated parameter keeps its last value here, though the analytics
        // list holds both.
        for (const FbAnalytics::Parameter& p : ConvertToFBParams(*logData.parameters))
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        fields["params"] = std::move(params);
    }
    Engine::Trace::Write("log", fields);
}

// The console fallback does not check isLogging; only the instance's Log does.
void Logger::Log(const std::string& message) {
    if (Logger* logger = Instance.Get())
        logger->LogMessage(message, LogLevel::Debug);
    else
        Engine::Console::Log(message);
}

void Logger::LogInfo(const std::string& message) {
    if (Logger* logger = Instance.Get())
        logger->LogMessage(message, LogLevel::Info);
    else
        Engine::Console::Log(message);
}

void Logger::LogWarning(const std::string& message) {
    if (Logger* logger = Instance.Get())
        logger->LogMessage(message, LogLevel::Warning);
    else
        Engine::Console::Warning(message);
}

void Logger::LogError(const std::string& message) {
    if (Logger* logger = Instance.Get()) logger->LogMessage(message, LogLevel::Error);
    Engine::Console::Log(message);
}

void Logger::Fields(Engine::FieldVisitor& f) { f("whiteList", whiteList); }

}  // namespace Vintrel
