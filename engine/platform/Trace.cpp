/*
 * Turns events into JSON records stamped with game time and real time, and sends them to an open
 * file, a list in memory, or both. One shared state holds both outputs, and with neither on, a
 * write returns before building anything. A failed file write closes the file and sets a flag that
 * stays up until the next Open, while capture in memory carries on.
 */
#include "engine/platform/Trace.h"

#include <cstdio>

#include "engine/time/Clock.h"

namespace Engine::Trace {
namespace {
struct State {
    std::FILE* file = nullptr;
    bool capture = false;
    bool failed = false;
    std::vector<Json> records;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

bool Open(const std::string& path) {
    Close();
    state().failed = false;
    state().file = std::fopen(path.c_str(), "w");
    return state().file != nullptr;
}

void Close() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void SetCapture(bool capture) { state().capture = capture; }
const std::vector<Json>& Records() { return state().records; }
void ClearRecords() { state().records.clear(); }
bool Active() { return state().file || state().capture; }
bool Failed() { return state().failed; }

void Write(const std::string& type, const Json& fields) {
    State& s = state();
    if (!s.file && !s.capture) return;
    Json record = Json::object();
    record["t"] = Time().Time();
    record["rt"] = Time().RealTimeSinceStart();
    record["type"] = type;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    if (s.file) {
        // Indent -1 keeps the record on one line, and the replace handler swaps invalid UTF-8 for
        // a substitute character instead of throwing.
        std::string line = record.dump(-1, ' ', false, Json::error_handler_t::replace);
        bool ok = std::fputs(line.c_str(), s.file) >= 0 && std::fputc('\n', s.file) != EOF;
        // The flush stands before `ok` in the expression so that it runs even after a failed put.
        ok = std::fflush(s.file) == 0 && ok;  // a crash must not lose the lines before it
        if (!ok) {
            // A trace with holes would mislead: stop writing and let the run end on it.
            std::fclose(s.file);
            s.file = nullptr;
            s.failed = true;
        }
    }
    // Moved last, because the file branch still needs the record to build its line.
    if (s.capture) s.records.push_back(std::move(record));
}

}  // namespace Engine::Trace
