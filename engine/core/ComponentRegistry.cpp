/*
 * Keeps two tables, from name to factory and from type to name. Register fills both; Create,
 * NameOf and Names read them.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Transform.h"

namespace Engine::ComponentRegistry {
namespace {
// Hashed: a scene's load looks a name up for every component it makes.
struct Tables {
    std::unordered_map<std::string, Factory> byName;
    std::unordered_map<std::type_index, std::string> names;
};
Tables& tables() {
    // Built on first use, so registrars in other source files can run during static initialisation
    // in whatever order.
    static Tables t;
    return t;
}
}  // namespace

void Register(const std::string& name, std::type_index type, Factory factory) {
    tables().byName[name] = std::move(factory);
    // Registering a type again keeps its first name, while a repeated name above takes the newest
    // factory.
    tables().names.emplace(type, name);
}

std::unique_ptr<Component> Create(const std::string& name) {
    auto it = tables().byName.find(name);
    return it == tables().byName.end() ? nullptr : it->second();
}

const std::string& NameOf(const Component& c) {
    static const std::string none;
    // Looks up the object's dynamic type, so a plain Component reference still finds the derived
    // name.
    auto it = tables().names.find(typeid(c));
    return it == tables().names.end() ? none : it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : tables().byName) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Engine::ComponentRegistry
