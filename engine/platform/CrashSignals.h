#pragma once
/// A last word on fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL): the handler writes the
/// signal, a backtrace and the context text the game set last to a file opened in advance, using
/// only async-signal-safe calls, then hands the signal on to whatever handled it before (the
/// default action ends the process as it would have ended anyway). The next start reads the file
/// with TakePending and gives it to the crash reporter.
#include <optional>
#include <string>
#include <string_view>

namespace Engine::CrashSignals {

/// Opens (and empties) `path` for the next report and installs the handlers, on an alternate
/// stack so a stack overflow is caught too. Installing again moves the report to the new path.
/// False when the file cannot be opened.
bool Install(const std::string& path);
/// Removes the handlers and closes the file.
void Uninstall();
/// The text written after the backtrace (the recent log and custom keys, say); longer text is
/// cut to MaxContextBytes. Safe against a signal arriving meanwhile.
void SetContext(std::string_view text);
inline constexpr size_t MaxContextBytes = 8192;

/// A report left at `path` by an earlier run, emptied once read; nothing when there is none.
std::optional<std::string> TakePending(const std::string& path);

/// One report as written: "signal 11 SIGSEGV", then "backtrace:" and its lines, then "context:"
/// and the context text.
struct Report {
    int signal = 0;
    std::string name;
    std::string backtrace;
    std::string context;
};
std::optional<Report> ParseReport(const std::string& text);

}  // namespace Engine::CrashSignals
