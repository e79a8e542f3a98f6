// Emscripten's libc declares sigaltstack without defining it. A page never runs a signal handler
// on a stack of its own (a fault in the game ends as a JavaScript error), so there is none to set.
#include <signal.h>

#include <cerrno>

extern "C" int sigaltstack(const stack_t*, stack_t*) {
    errno = ENOSYS;
    return -1;
}
