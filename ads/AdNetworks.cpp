#include "ads/AdNetworks.h"

#include <map>

namespace Vintrel::AdNetworks {

namespace {
std::map<std::string, Factory>& Factories() {
    static std::map<std::string, Factory> factories;
    return factories;
}
}  // namespace

bool Register(const std::string& name, Factory make) {
    Factories()[name] = std::move(make);
    return true;
}

std::shared_ptr<IAdNetwork> Make(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() || !it->second ? nullptr : it->second();
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Factories()) names.push_back(name);
    return names;
}

}  // namespace Vintrel::AdNetworks
