#pragma once
/// The engine console: plain lines, warnings and errors. Tests may capture it.
#include <functional>
#include <string>

namespace Engine {

enum class ConsoleLevel { Log, Warning, Error };

namespace Console {
void Log(const std::string& message);
void Warning(const std::string& message);
void Error(const std::string& message);
void Write(ConsoleLevel level, const std::string& message);
/// Replaces where lines go (null restores stdout/stderr). Returns the previous sink.
using Sink = std::function<void(ConsoleLevel, const std::string&)>;
Sink SetSink(Sink sink);
/// Silences stdout output of plain lines (headless runs keep their output for reports).
void SetQuiet(bool quiet);
}  // namespace Console

}  // namespace Engine
