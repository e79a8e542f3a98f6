#pragma once
/// The cloud SDK's own start: a check (and fix, where it can) of what the SDK needs on the device.
#include <functional>
#include <optional>
#include <string>

namespace Vintrel {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// "Available", "UnavailableMissing", ...
std::string DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name);

class ICloudApp {
public:
    virtual ~ICloudApp() = default;
    /// Completes, on the game thread, with the status of the SDK's dependencies.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
};

}  // namespace Vintrel
