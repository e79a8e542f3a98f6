#include "services/local/LocalCrashlytics.h"

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "services/FbCrashlytics.h"

namespace Vintrel {
namespace {

/// The reporter the terminate handler writes to; the last one armed.
LocalCrashlytics* armed = nullptr;
std::terminate_handler previous = nullptr;

void OnTerminate() {
    if (LocalCrashlytics* reporter = armed) {
        armed = nullptr;  // a fault while reporting must not loop
        std::string type = "unknown", message;
        if (std::exception_ptr current = std::current_exception()) {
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
    }
    if (previous) previous();
    std::abort();
}

}  // namespace

LocalCrashlytics::LocalCrashlytics(std::string fileName) : fileName(std::move(fileName)) {}

LocalCrashlytics::~LocalCrashlytics() {
    if (armed == this) armed = nullptr;
}

void LocalCrashlytics::Record(bool fatal, const std::string& type, const std::string& message) {
    ++reports;
    LocalCloudContext::AppendLine(fileName, {{"kind", "report"},
                                             {"fatal", fatal},
                                             {"type", type},
                                             {"message", message},
                                             {"keys", keys},
                                             {"log", log},
                                             {"user", !userId.empty()}});
    LocalCloudContext::Trace("crashlytics", "report", {{"fatal", fatal}, {"type", type}, {"message", message}});
}

void LocalCrashlytics::LogException(const std::string& type, const std::string& message) {
    Record(false, type, message);
}

void LocalCrashlytics::RecordFatal(const std::string& type, const std::string& message) { Record(true, type, message); }

void LocalCrashlytics::Log(const std::string& message) {
    log.push_back(message);
    LocalCloudContext::AppendLine(fileName, {{"kind", "log"}, {"message", message}});
}

void LocalCrashlytics::SetCustomKey(const std::string& key, const std::string& value) {
    keys[key] = value;
    LocalCloudContext::AppendLine(fileName, {{"kind", "key"}, {"key", key}, {"value", value}});
}

void LocalCrashlytics::SetUserId(const std::string& id) {
    userId = id;
    // Stays in the reporter's own store; the trace only learns that one was set.
    LocalCloudContext::AppendLine(fileName, {{"kind", "user_id"}, {"id", id}});
    LocalCloudContext::Trace("crashlytics", "user_id");
}

void LocalCrashlytics::Arm() {
    if (armed == nullptr && previous == nullptr) previous = std::set_terminate(&OnTerminate);
    armed = this;
}

}  // namespace Vintrel
