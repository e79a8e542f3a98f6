#pragma once
/// Developer operations on the crash reporter: report log lines, custom keys, the user id and two
/// test errors. Every operation first writes a console line. No game flow calls them.
#include <stdexcept>
#include <string>

namespace Vintrel {

/// The error the two test operations raise.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class FbCrashlytics {
public:
    /// Raises an error the game does not catch, so the reporter records an unhandled error.
    [[noreturn]] static void ThrowUncaughtException();
    /// Raises an error, catches it and reports it as non-fatal.
    static void LogCaughtException();
    static void WriteCustomLog(const std::string& s);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void SetUserID(const std::string& id);

private:
    static void Log(const std::string& message, int logType = 0);
};

}  // namespace Vintrel
