#pragma once
// Runs the real game binary and collects its output: headless (offscreen video, null sound), or
// in a real window on a fresh Xvfb display driven by real mouse input.
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace TestSupport {

/// Runs `cragline ARGS`; returns its exit code (-1 when it did not exit normally).
int RunGame(const std::string& args, std::string* output = nullptr);

/// The records of a trace file the game wrote, in order.
std::vector<Engine::Json> ReadTraceFile(const std::string& path);

/// True when xvfb-run and xdotool are installed (scripts/setup installs them).
bool CanDriveRealWindow();
/// Runs `cragline ARGS` in a real 540 x 960 window under Xvfb, driven by tests/app/x-session with
/// the steps in the file `stepsFile`; the game writes its trace to `trace`. Returns the session's
/// exit code; `output` gets everything it printed (the trace too when a step failed).
int RunInRealWindow(const std::string& stepsFile, const std::string& trace, const std::string& args,
                    std::string* output = nullptr);

}  // namespace TestSupport
