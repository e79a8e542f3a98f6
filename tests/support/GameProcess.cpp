/*
 * Starts the game as a child process through the shell and collects its exit code and printed
 * text. RunGame and RunInRealWindow differ in the environment they put before the binary, and both
 * go through RunCommand. Arguments are pasted into the command as they are, so callers must quote
 * spaces and shell characters.
 */
#include "support/GameProcess.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace TestSupport {

namespace {
int RunCommand(const std::string& cmd, std::string* output) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // Closed after reading to the end, so the child can write all its output; this call also waits
    // for it to exit.
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

int RunGame(const std::string& args, std::string* output) {
    return RunCommand(std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + CRAGLINE_BINARY + " " + args,
                      output);
}

std::vector<Engine::Json> ReadTraceFile(const std::string& path) {
    std::vector<Engine::Json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(Engine::Json::parse(line));
    return out;
}

bool CanDriveRealWindow() {
    // The shell gives 0 when both tools are found; one missing is enough for false.
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}

int RunInRealWindow(const std::string& stepsFile, const std::string& trace, const std::string& args,
                    std::string* output) {
    // The tests' own process runs with the offscreen driver: the game must pick X11 itself.
    return RunCommand(std::string("env -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null timeout 180 xvfb-run -a -s "
                                  "'-screen 0 540x960x24' bash ") +
                          CRAGLINE_SOURCE_DIR "/tests/app/x-session " + stepsFile + " " + trace + " -- " +
                          CRAGLINE_BINARY + " " + args,
                      output);
}

}  // namespace TestSupport
