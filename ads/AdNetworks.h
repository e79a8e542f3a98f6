#pragma once
/// The advert networks a build can start with, by name. "local" is the house network on the
/// advert manager's object; a platform bridge registers its own name from its source file:
///
///     const bool registered = Vintrel::AdNetworks::Register("android", [] {
///         return std::make_shared<AndroidAdNetwork>();
///     });
///
/// and the deployment setting "adNetwork" (data/tables/settings.json) picks it at start-up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdNetwork.h"

namespace Vintrel::AdNetworks {

constexpr const char* Local = "local";

using Factory = std::function<std::shared_ptr<IAdNetwork>()>;
/// Adds a network under `name` (a later registration of the same name replaces it); returns
/// true so that it can initialise a static.
bool Register(const std::string& name, Factory make);
/// A new network of that name, or null when none is registered.
std::shared_ptr<IAdNetwork> Make(const std::string& name);
std::vector<std::string> Names();

}  // namespace Vintrel::AdNetworks
