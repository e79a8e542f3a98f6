#include "support/GameProcess.h"

#include <sys/wait.h>

#include <cstdio>

namespace TestSupport {

int RunGame(const std::string& args, std::string* output) {
    std::string cmd =
        std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + CRAGLINE_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace TestSupport
