#pragma once
// Runs the real game binary (headless, offscreen video, null sound) and collects its output.
#include <string>

namespace TestSupport {

/// Runs `cragline ARGS`; returns its exit code (-1 when it did not exit normally).
int RunGame(const std::string& args, std::string* output = nullptr);

}  // namespace TestSupport
