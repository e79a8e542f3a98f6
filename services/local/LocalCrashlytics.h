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

    /// Records unhandled errors from now on (a terminate handler that writes a fatal report).
    void Arm();
    /// A report of an error that ends the program.
    void RecordFatal(const std::string& type, const std::string& message);

    std::vector<std::string> log;
    std::map<std::string, std::string> keys;
    std::string userId;
    int reports = 0;

private:
    void Record(bool fatal, const std::string& type, const std::string& message);

    std::string fileName;
};

}  // namespace Vintrel
