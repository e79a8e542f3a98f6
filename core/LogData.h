#pragma once
/// Log records: one line for the on-screen log and the console, or one analytics event.
#include <optional>
#include <string>
#include <vector>

namespace Vintrel {

/// Severity; chooses the console channel.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// One analytics parameter; `value` is sent as a number when it reads as a 32-bit integer.
struct LogParameter {
    std::string key;
    std::string value;
};

struct LogData {
    /// The line's text; for a server record, the analytics event name.
    std::string LogMessage;
    /// Event parameters (server records only). Absent and empty are different: an absent list
    /// sends a parameterless event, an empty one the parameter-list form with no parameters.
    std::optional<std::vector<LogParameter>> parameters;
    LogLevel Level = LogLevel::Debug;
    /// Send as an analytics event instead of writing to the console.
    bool LogToServer = false;
    /// Console output happens only for senders on the logger's white list.
    std::string LogSender;
};

}  // namespace Vintrel
