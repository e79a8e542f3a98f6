#pragma once
/// The local crash reporter: log lines, custom keys, the user id and reports, appended to a
/// JSON-lines file in the data folder ("crashlytics.jsonl"). Each report carries the keys and the
/// log lines so far. Once armed, an error that ends the program is written as a fatal report.
#include <map>
#include <string>
#include <vector>

#include "services/ICloudCrashlytics.h"
#include "services/local/LocalCloudContext.h"

namespace Vintrel {

class LocalCrashlytics : public ICloudCrashlytics {
public:
    explicit LocalCrashlytics(std::string fileName);
    ~LocalCrashlytics() override;

    void LogException(const std::string& type, const std::string& message) override;
    void Log(const std::string& message) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetUserId(const std::string& id) override;

    /// Records unhandled errors from now on (a terminate handler that writes a fatal report, and
    /// a fatal-signal handler whose report the next Arm sends). A report a fatal signal left in
    /// an earlier run is sent first.
    void Arm();
    /// Where a fatal signal's report waits for the next start.
    static constexpr const char* SignalReportFile = "crash_signal.txt";
    /// Recent log lines a fatal signal's report carries.
    static constexpr size_t SignalLogLines = 20;
    /// A report of an error that ends the program.
    void RecordFatal(const std::string& type, const std::string& message);

    std::vector<std::string> log;
    std::map<std::string, std::string> keys;
    std::string userId;
    int reports = 0;

private:
    void Record(bool fatal, const std::string& type, const std::string& message,
                const Engine::Json& extra = Engine::Json::object());
    void SendPendingSignalReport();
    /// What a fatal signal's report carries: the recent log and the custom keys.
    void UpdateSignalContext();

    std::string fileName;
};

}  // namespace Vintrel
