#pragma once
/// What the game needs from the crash reporter. Unhandled errors are the reporter's own business.
#include <string>

namespace Vintrel {

class ICloudCrashlytics {
public:
    virtual ~ICloudCrashlytics() = default;
    /// A caught error, reported as non-fatal: its type name and message.
    virtual void LogException(const std::string& type, const std::string& message) = 0;
    virtual void Log(const std::string& message) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetUserId(const std::string& id) = 0;
};

}  // namespace Vintrel
