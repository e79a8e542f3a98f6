/*
 * Forwards the registration, creation and listing of cloud SDKs by name to one factory registry
 * for the ICloudSdk type.
 */
#include "services/CloudSdks.h"

#include "engine/core/NamedFactories.h"

namespace Vintrel::CloudSdks {

namespace {
using Registry = Engine::NamedFactories<ICloudSdk>;
}

bool Register(const std::string& name, Factory make) { return Registry::Register(name, std::move(make)); }

std::shared_ptr<ICloudSdk> Make(const std::string& name) { return Registry::Make(name); }

std::vector<std::string> Names() { return Registry::Names(); }

}  // namespace Vintrel::CloudSdks
