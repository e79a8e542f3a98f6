#pragma once
/// The game's one sink for its own log records.
///
/// Every record is appended to the on-screen log text and written to the run trace; records
/// flagged for the server become analytics events; other records reach the engine console only
/// when their sender is on the white list. The static shortcuts work before Init too: without a
/// registered logger they write to the console.
#include <string>
#include <vector>

#include "core/LogData.h"
#include "engine/core/Component.h"
#include "services/FbAnalytics.h"

namespace Vintrel {

class Logger : public Engine::Component {
public:
    /// Senders whose non-server records also go to the engine console.
    std::vector<std::string> whiteList;

    /// The registered logger; empty until Init (and again once its object is destroyed).
    static Engine::Ref<Logger> Instance;
    /// Master switch; true for the whole run.
    static bool isLogging;

    /// Registers this logger when none is registered, then clears the on-screen log.
    void Init();
    /// The sink.
    void Log(const LogData& logData);
    /// A plain record: no sender, not for the server, no parameters.
    void LogMessage(const std::string& message, LogLevel level);
    /// Analytics parameters, same length and order; values that read as 32-bit decimal integers
    /// (optional sign, surrounding white space) become numbers, everything else stays text.
    static std::vector<FbAnalytics::Parameter> ConvertToFBParams(const std::vector<LogParameter>& parameters);

    /// The on-screen log: "\n" + message per record, never trimmed.
    const std::string& LogText() const { return logTxt; }

    // Shortcuts through the registered logger, or the console without one.
    static void Log(const std::string& message);
    static void LogInfo(const std::string& message);
    static void LogWarning(const std::string& message);
    /// Also writes a plain console line when a logger is registered.
    static void LogError(const std::string& message);

    void Fields(Engine::FieldVisitor& f) override;

private:
    void WriteTrace(const LogData& logData) const;

    std::string logTxt;
};

}  // namespace Vintrel
