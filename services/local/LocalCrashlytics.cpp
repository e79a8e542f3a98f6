/*
 * Appends log lines, keys, user ids and reports to a JSON-lines file, and covers two ways a
 * program can die. An uncaught error reaches the terminate handler, which writes a fatal report on
 * the spot. A fatal signal leaves its report in a separate file, which the next Arm turns into a
 * normal report. For that second path the log and keys are rendered to text ahead of time, on Arm
 * and on each later Log or SetCustomKey.
 */
#include "services/local/LocalCrashlytics.h"

#include <cstdlib>
#include <exception>
#include <sstream>
#include <typeinfo>

#include "engine/core/JsonReader.h"
#include "engine/platform/Console.h"
#include "engine/platform/CrashSignals.h"
#include "services/FbCrashlytics.h"

namespace Vintrel {
namespace {

/// The reporter the terminate handler writes to; the last one armed.
LocalCrashlytics* armed = nullptr;
// The handler that was in place before ours; OnTerminate passes control on to it.
std::terminate_handler previous = nullptr;

void OnTerminate() {
    if (LocalCrashlytics* reporter = armed) {
        armed = nullptr;  // a fault while reporting must not loop
        std::string type = "unknown", message;
        if (std::exception_ptr current = std::current_exception()) {
            // Rethrowing is how the type is recovered. The named type comes first because typeid
            // names depend on the compiler; a thrown value outside std::exception keeps "unknown"
            // and an empty message.
            try {
                std::rethrow_exception(current);
            } catch (const InvalidOperationException& e) {
                type = "InvalidOperationException";
                message = e.what();
            } catch (const std::exception& e) {
                type = typeid(e).name();
                message = e.what();
            } catch (...) {
            }
        }
        reporter->RecordFatal(type, message);
        // Reported already: the abort that follows must not be reported again as a signal.
        Engine::CrashSignals::Uninstall();
    }
    if (previous) previous();
    std::abort();
}

}  // namespace

LocalCrashlytics::LocalCrashlytics(std::string fileName) : fileName(std::move(fileName)) {}

LocalCrashlytics::~LocalCrashlytics() {
    // Only the armed reporter may undo the shared state. The terminate handler stays installed,
    // finds no reporter and goes straight to the previous one.
    if (armed == this) {
        armed = nullptr;
        Engine::CrashSignals::Uninstall();
    }
}

void LocalCrashlytics::Record(bool fatal, const std::string& type, const std::string& message,
                              const Engine::Json& extra) {
    ++reports;
    Engine::Json line = {{"kind", "report"}, {"fatal", fatal}, {"type", type},           {"message", message},
                         {"keys", keys},     {"log", log},     {"user", !userId.empty()}};
    // Extra members win over those above, which lets a report from an earlier run replace this
    // run's log and keys.
    for (auto& [k, v] : extra.items()) line[k] = v;
    LocalCloudContext::AppendLine(fileName, line);
    LocalCloudContext::Trace("crashlytics", "report", {{"fatal", fatal}, {"type", type}, {"message", message}});
}

void LocalCrashlytics::LogException(const std::string& type, const std::string& message) {
    Record(false, type, message);
}

void LocalCrashlytics::RecordFatal(const std::string& type, const std::string& message) { Record(true, type, message); }

void LocalCrashlytics::Log(const std::string& message) {
    log.push_back(message);
    // Refreshed before the file is written, so a signal during the append already carries this
    // line.
    UpdateSignalContext();
    LocalCloudContext::AppendLine(fileName, {{"kind", "log"}, {"message", message}});
}

void LocalCrashlytics::SetCustomKey(const std::string& key, const std::string& value) {
    keys[key] = value;
    UpdateSignalContext();
    LocalCloudContext::AppendLine(fileName, {{"kind", "key"}, {"key", key}, {"value", value}});
}

void LocalCrashlytics::SetUserId(const std::string& id) {
    userId = id;
    // Stays in the reporter's own store; the trace only learns that one was set.
    LocalCloudContext::AppendLine(fileName, {{"kind", "user_id"}, {"id", id}});
    LocalCloudContext::Trace("crashlytics", "user_id");
}

void LocalCrashlytics::Arm() {
    // Installed once: a second call would hand back OnTerminate itself as `previous`, and the
    // handler would then call itself.
    if (armed == nullptr && previous == nullptr) previous = std::set_terminate(&OnTerminate);
    armed = this;
    // Must come before Install, which is given the same path: the earlier run's report is taken
    // before a new handler can use the file.
    SendPendingSignalReport();
    std::string path = LocalCloudContext::PathOf(SignalReportFile);
    if (!Engine::CrashSignals::Install(path)) Engine::Console::Warning("fatal signals cannot be reported: " + path);
    // Needed here because lines and keys recorded before arming were not passed on.
    UpdateSignalContext();
}

void LocalCrashlytics::SendPendingSignalReport() {
    auto text = Engine::CrashSignals::TakePending(LocalCloudContext::PathOf(SignalReportFile));
    if (!text) return;
    auto report = Engine::CrashSignals::ParseReport(*text);
    if (!report) return;
    Engine::Json extra = Engine::Json::object();
    Engine::Json frames = Engine::Json::array();
    std::istringstream lines(report->backtrace);
    for (std::string frame; std::getline(lines, frame);)
        if (!frame.empty()) frames.push_back(frame);
    extra["backtrace"] = std::move(frames);
    extra["signal"] = report->signal;
    // The crashed run's own log and keys, as it left them.
    if (auto context = Engine::ParseJson(report->context); context && context->is_object()) {
        extra["log"] = context->value("log", Engine::Json::array());
        extra["keys"] = context->value("keys", Engine::Json::object());
    }
    extra["previousRun"] = true;
    Record(true, report->name, "fatal signal " + std::to_string(report->signal), extra);
}

void LocalCrashlytics::UpdateSignalContext() {
    // The signal context is shared by the whole process, so a reporter that is not armed must not
    // overwrite it.
    if (armed != this) return;
    Engine::Json recent = Engine::Json::array();
    // With 25 lines this starts at 5 and keeps 5 to 24; with 20 or fewer it starts at 0, as the
    // unsigned subtraction would wrap.
    size_t from = log.size() > SignalLogLines ? log.size() - SignalLogLines : 0;
    for (size_t k = from; k < log.size(); ++k) recent.push_back(log[k].substr(0, 200));
    std::string text =
        Engine::Json{{"log", recent}, {"keys", keys}}.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    // Cut as a whole: a cut JSON text would not read back.
    if (text.size() > Engine::CrashSignals::MaxContextBytes) text = Engine::Json{{"keys", keys}}.dump();
    // The last step down: the log goes first, then the keys, and what is left still parses as an
    // object.
    if (text.size() > Engine::CrashSignals::MaxContextBytes) text = "{}";
    Engine::CrashSignals::SetContext(text);
}

}  // namespace Vintrel
