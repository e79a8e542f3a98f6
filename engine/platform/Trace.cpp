#include "engine/platform/Trace.h"

#include <cstdio>

#include "engine/time/Clock.h"

namespace Engine::Trace {
namespace {
struct State {
    std::FILE* file = nullptr;
    bool capture = false;
    std::vector<Json> records;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

bool Open(const std::string& path) {
    Close();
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
        std::string line = record.dump(-1, ' ', false, Json::error_handler_t::replace);
        std::fputs(line.c_str(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);  // a crash must not lose the lines before it
    }
    if (s.capture) s.records.push_back(std::move(record));
}

}  // namespace Engine::Trace
