/*
 * Forwards to one registry of IAdNetwork factories, so a name added through Register is the one
 * Make and Names look up.
 */
#include "ads/AdNetworks.h"

#include "engine/core/NamedFactories.h"

namespace Vintrel::AdNetworks {

namespace {
using Registry = Engine::NamedFactories<IAdNetwork>;
}

bool Register(const std::string& name, Factory make) { return Registry::Register(name, std::move(make)); }

std::shared_ptr<IAdNetwork> Make(const std::string& name) { return Registry::Make(name); }

std::vector<std::string> Names() { return Registry::Names(); }

}  // namespace Vintrel::AdNetworks
