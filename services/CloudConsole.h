#pragma once
/// The console line of the cloud wrappers' Log(message, logType): 1 a warning, 2 an error,
/// anything else a plain line.
#include <string>

#include "engine/platform/Console.h"

namespace Vintrel {

inline void CloudConsole(const std::string& message, int logType) {
    Engine::Console::Write(logType == 2   ? Engine::ConsoleLevel::Error
                           : logType == 1 ? Engine::ConsoleLevel::Warning
                                          : Engine::ConsoleLevel::Log,
                           message);
}

}  // namespace Vintrel
