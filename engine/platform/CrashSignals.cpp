/*
 * Writes a report to a file opened in advance when the process gets a fatal signal, and reads such
 * a report back on a later run. Install truncates the file, so TakePending must be called on the
 * same path first or the earlier report is lost. SetContext supplies the text that OnSignal
 * appends after the backtrace, and ParseReport splits the layout OnSignal writes, so the two must
 * change together.
 */
#include "engine/platform/CrashSignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/platform/SafeFile.h"

namespace Engine::CrashSignals {
namespace {

constexpr int Signals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr int SignalCount = sizeof(Signals) / sizeof(Signals[0]);
constexpr size_t AltStackBytes = 64 * 1024;

int reportFd = -1;
struct sigaction previous[SignalCount];
bool installed = false;
std::vector<char> altStack;

// Two buffers: the game writes the one not published, then publishes it.
char context[2][MaxContextBytes];
// Belongs to the buffer of the same index and is written before that index is published.
size_t contextLength[2] = {0, 0};
std::atomic<int> published{0};
std::atomic<bool> handling{false};

const char* NameOf(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
    }
    return "SIGNAL";
}

// Loops because write may accept only part of the data, and gives up on an error, as the handler
// has nowhere to report it.
void Put(const char* text, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(reportFd, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}
void Put(const char* text) { Put(text, std::strlen(text)); }

void PutNumber(int v) {
    char digits[16];
    int k = 0;
    // Digits come out lowest first, so 11 is stored reversed and then written from the end.
    // Formatting by hand avoids printf, which is not async-signal-safe.
    unsigned u = v < 0 ? static_cast<unsigned>(-v) : static_cast<unsigned>(v);
    do {
        digits[k++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && k < 15);
    if (v < 0) Put("-", 1);
    while (k > 0) Put(&digits[--k], 1);
}

void OnSignal(int sig, siginfo_t* info, void*) {
    // The exchange lets one signal write the report; a second one, from another thread or from the
    // reporting itself, goes straight to the hand-over below.
    if (!handling.exchange(true) && reportFd >= 0) {
        Put("signal ");
        PutNumber(sig);
        Put(" ");
        Put(NameOf(sig));
        Put("\nbacktrace:\n");
        void* frames[64];
        int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, reportFd);
        Put("context:\n");
        int at = published.load();
        Put(context[at], contextLength[at]);
        ::fsync(reportFd);
    }
    // Hand the signal on: the earlier handler (a sanitizer's, say) or the default action. A fault
    // the processor raised happens again on return, now with that handler and its own context; a
    // signal something sent (abort, kill) is sent again.
    for (int k = 0; k < SignalCount; ++k)
        if (Signals[k] == sig) ::sigaction(sig, &previous[k], nullptr);
    // The signal is blocked while its handler runs, so the raise stays pending and reaches the
    // restored handler once this one returns.
    if (!info || info->si_code <= 0) ::raise(sig);
}

}  // namespace

bool Install(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (reportFd >= 0) ::close(reportFd);
    reportFd = fd;
    // A second Install only switches files. Registering again would store OnSignal itself in
    // previous, and the hand-over would then lead back to it.
    if (installed) return true;
    // backtrace loads its unwinder on first use, which allocates: do that now, not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);
    // After a stack overflow the normal stack has no room for a handler. The kernel keeps this
    // address, so the vector must not be resized afterwards.
    if (altStack.empty()) {
        altStack.resize(AltStackBytes);
        stack_t ss{};
        ss.ss_sp = altStack.data();
        ss.ss_size = altStack.size();
        ::sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {};
    sa.sa_sigaction = &OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int k = 0; k < SignalCount; ++k) ::sigaction(Signals[k], &sa, &previous[k]);
    installed = true;
    handling = false;
    return true;
}

void Uninstall() {
    if (installed)
        for (int k = 0; k < SignalCount; ++k) ::sigaction(Signals[k], &previous[k], nullptr);
    installed = false;
    if (reportFd >= 0) ::close(reportFd);
    reportFd = -1;
}

// Text beyond MaxContextBytes is cut off. The index is stored last, so a signal during the copy
// still reports the previous text.
void SetContext(std::string_view text) {
    int next = 1 - published.load();
    size_t n = std::min(text.size(), MaxContextBytes);
    std::memcpy(context[next], text.data(), n);
    contextLength[next] = n;
    published.store(next);
}

std::optional<std::string> TakePending(const std::string& path) {
    std::string text;
    if (!SafeFile::ReadAll(path, text, nullptr, size_t{1} << 20)) return std::nullopt;
    // Emptying the file makes each report come back once. An empty file is the usual case, since
    // Install creates one and only a signal fills it.
    if (::truncate(path.c_str(), 0) != 0) return std::nullopt;  // unreadable next time too: say nothing
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<Report> ParseReport(const std::string& text) {
    Report r;
    if (text.rfind("signal ", 0) != 0) return std::nullopt;
    size_t eol = text.find('\n');
    // For "signal 11 SIGSEGV" this gives "11 SIGSEGV", split below into 11 and the name; without a
    // space the name stays empty.
    std::string first = text.substr(7, eol == std::string::npos ? std::string::npos : eol - 7);
    size_t space = first.find(' ');
    try {
        r.signal = std::stoi(first.substr(0, space));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (space != std::string::npos) r.name = first.substr(space + 1);
    const std::string bt = "\nbacktrace:\n", ctx = "context:\n";
    size_t b = text.find(bt);
    // The search starts after the backtrace heading and takes the first match, so a context that
    // itself contains "context:" stays whole.
    size_t c = text.find(ctx, b == std::string::npos ? 0 : b + bt.size());
    if (b != std::string::npos) {
        size_t from = b + bt.size();
        r.backtrace = text.substr(from, c == std::string::npos ? std::string::npos : c - from);
    }
    if (c != std::string::npos) r.context = text.substr(c + ctx.size());
    return r;
}

}  // namespace Engine::CrashSignals
