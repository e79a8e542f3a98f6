/*
 * Sends each console line to the installed sink or, when there is none, to stdout for plain lines
 * and stderr for the rest.
 */
#include "engine/platform/Console.h"

#include <cstdio>

namespace Engine::Console {
namespace {
Sink& sink() {
    static Sink s;
    return s;
}
// Read only on the path without a sink: a sink still receives plain lines in quiet mode, and
// warnings and errors are printed regardless.
bool quietMode = false;
}  // namespace

void Write(ConsoleLevel level, const std::string& message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    switch (level) {
        case ConsoleLevel::Log:
            if (!quietMode) std::fprintf(stdout, "%s\n", message.c_str());
            break;
        case ConsoleLevel::Warning:
            std::fprintf(stderr, "warning: %s\n", message.c_str());
            break;
        case ConsoleLevel::Error:
            std::fprintf(stderr, "error: %s\n", message.c_str());
            break;
    }
}

void Log(const std::string& message) { Write(ConsoleLevel::Log, message); }
void Warning(const std::string& message) { Write(ConsoleLevel::Warning, message); }
void Error(const std::string& message) { Write(ConsoleLevel::Error, message); }

Sink SetSink(Sink s) {
    // Moving from the sink leaves its content unspecified, so the assignment that follows must
    // always happen.
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void SetQuiet(bool q) { quietMode = q; }

}  // namespace Engine::Console
