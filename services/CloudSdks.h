#pragma once
/// The cloud SDKs a build can start with, by name. "local" is the local SDK on the cloud
/// services' object; a platform bridge registers its own name from its source file:
///
///     const bool registered = Vintrel::CloudSdks::Register("android", [] {
///         return std::make_shared<AndroidCloudSdk>();
///     });
///
/// and the deployment setting "cloudSdk" (data/tables/settings.json) picks it at start-up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ICloudSdk.h"

namespace Vintrel::CloudSdks {

constexpr const char* Local = "local";

using Factory = std::function<std::shared_ptr<ICloudSdk>()>;
/// Adds an SDK under `name` (a later registration of the same name replaces it); returns
/// true so that it can initialise a static.
bool Register(const std::string& name, Factory make);
/// A new SDK of that name, or null when none is registered.
std::shared_ptr<ICloudSdk> Make(const std::string& name);
std::vector<std::string> Names();

}  // namespace Vintrel::CloudSdks
